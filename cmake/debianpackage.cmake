# Read by cpack before each package it makes (CPACK_PROJECT_CONFIG_FILE):
# the Debian package alone takes the folder of Debian's extras that
# cmake/packaging.cmake made, merged into its root.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALLED_DIRECTORIES "${CPACK_PPMWRAP_DEBIANEXTRAS};/")
endif()
