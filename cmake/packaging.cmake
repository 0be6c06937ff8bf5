# Packages, made by cpack in a built folder (cpack --preset release, or
# --preset windows): a Debian package and a .tar.gz from a Linux build, a
# .zip from the Windows one. Each holds what cmake --install installs.
set(CPACK_PACKAGE_NAME ppmwrap)
set(CPACK_PACKAGE_VENDOR "the ppmwrap authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert headerless raw 8-bit colour data into a PPM image")
# The Debian package shows the description's lines as they are.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "ppmwrap turns raw 8-bit RGB data, as cameras and frame grabbers write it,"
       "into a binary PPM image on standard output. The three colours may come in"
       "any of the six orders, pixel-interleaved or row-interleaved, with header"
       "bytes and row padding to discard. It streams one row at a time.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB TGZ)
else()
  set(CPACK_GENERATOR TGZ)
endif()
# ppmwrap_<version>_<architecture>.deb, in the graphics section, depending
# on whatever shared libraries a dynamic build needs (dpkg-shlibdeps finds
# them; a static build needs none).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Who answers for the package, in the form Debian wants: the package's
# Maintainer field and its changelog's signature both come from here.
set(PPMWRAP_MAINTAINER "ppmwrap authors <ppmwrap@example.org>"
    CACHE STRING "The Debian package's maintainer, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${PPMWRAP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PPMWRAP_MAINTAINER}")

# What Debian wants beside the installed files, made here into a folder of
# its own that only the Debian package takes (cmake/debianpackage.cmake):
# the licence as a machine-readable copyright file, a changelog, and the
# lintian overrides, each explained in its file.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(debianextras ${PROJECT_BINARY_DIR}/debianextras)
  set(debiandoc ${debianextras}/usr/share/doc/ppmwrap)
  file(MAKE_DIRECTORY ${debiandoc} ${debianextras}/usr/share/lintian/overrides)

  # The copyright file (Debian's machine-readable format, version 1.0) holds
  # LICENSE's notice and its text, which Debian calls the Expat licence.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]*)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\" followed by the licence's text")
  endif()
  set(holders "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "\n\n" "\n.\n" text "${CMAKE_MATCH_2}")  # a blank line is written " ."
  string(REPLACE "\n" "\n " text " ${text}")
  file(CONFIGURE OUTPUT ${debiandoc}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ppmwrap

Files: *
Copyright: ${holders}
License: Expat
${text}
")

  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in changelog @ONLY)
  execute_process(COMMAND ${GZIP_EXECUTABLE} -9nc ${PROJECT_BINARY_DIR}/changelog
                  OUTPUT_FILE ${debiandoc}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)

  # The static executable's override goes in only when it is linked so.
  file(READ ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides overrides)
  if(staticpie)
    file(READ ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides-staticpie staticoverrides)
    string(APPEND overrides "${staticoverrides}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
               ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides-staticpie ${PROJECT_SOURCE_DIR}/LICENSE)
  file(CONFIGURE OUTPUT ${debianextras}/usr/share/lintian/overrides/ppmwrap CONTENT "${overrides}")

  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/debianpackage.cmake)
  set(CPACK_PPMWRAP_DEBIANEXTRAS ${debianextras})  # CPACK_ names reach cpack's configuration
endif()
include(CPack)
