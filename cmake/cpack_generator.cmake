# Read by CPack before each package: which build and which install layout it is made of
# (see cmake/packaging.cmake). CPACK_GENERATOR holds the generator of this package.
if(CPACK_GENERATOR STREQUAL "DEB")
  # The system layout below /usr.
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_GMIMP_NATIVE_BUILD};gmimp;gmimp;/")
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_GMIMP_NATIVE_BUILD};gmimp;portable;/")
  set(CPACK_PACKAGE_FILE_NAME gmimp-${CPACK_PACKAGE_VERSION}-${CPACK_GMIMP_NATIVE_NAME})
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_GMIMP_WINDOWS_BUILD};gmimp;portable;/")
  set(CPACK_PACKAGE_FILE_NAME gmimp-${CPACK_PACKAGE_VERSION}-windows-x86_64)
endif()
