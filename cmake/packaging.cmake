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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the ppmwrap authors")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
