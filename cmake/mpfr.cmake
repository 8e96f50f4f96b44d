# GNU MPFR (Debian: libmpfr-dev), the reference of the elementary functions' checking
# tools and tests. Defines the target gmimp_mpfr when MPFR and GMP are found; without
# them those tools and tests are left out, and the rest of the build is unchanged.
if(NOT TARGET gmimp_mpfr)
  find_path(MPFR_INCLUDE_DIR mpfr.h)
  find_library(MPFR_LIBRARY mpfr)
  find_library(GMP_LIBRARY gmp)
  if(MPFR_INCLUDE_DIR AND MPFR_LIBRARY AND GMP_LIBRARY)
    add_library(gmimp_mpfr INTERFACE)
    target_include_directories(gmimp_mpfr INTERFACE ${MPFR_INCLUDE_DIR})
    target_link_libraries(gmimp_mpfr INTERFACE ${MPFR_LIBRARY} ${GMP_LIBRARY})
  else()
    message(STATUS "MPFR not found (Debian: libmpfr-dev): the elementary functions' "
                   "checks against it are not built")
  endif()
endif()
