# The native programs that the web suite compares the WebAssembly ones with: gmimp,
# gmimp-plot, gmimp-scenario, the end-to-end suite and tools/elementary_digest (and the
# Python module, where the native build has one). Sets `native_build` to their build
# folder and `native_python` to the module's interpreter (empty without a module), and
# makes the target `gmimp_native_reference`, which the page's build depends on, bring
# them up to date.
#
# - GMIMP_NATIVE_BUILD_DIR (the preset's build/default) when it is a native build with the
#   tests and the tools (after `cmake --workflow --preset default`): its targets are built
#   there, so that the suite never compares with stale programs;
# - otherwise (a fresh clone, or a build/default made without its tests, as the README's
#   first command makes it) a native build of the suite's own in native/ of this build
#   folder, so that `cmake --workflow --preset web` works on its own.
set(GMIMP_NATIVE_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/default" CACHE PATH
  "The native build whose programs the web suite compares with, when it has its tests")

set(native_targets gmimp gmimp-plot gmimp-scenario gmimp_e2e_tests elementary_digest)
set(native_usable OFF)
set(native_python "")
if(EXISTS ${GMIMP_NATIVE_BUILD_DIR}/CMakeCache.txt)
  load_cache(${GMIMP_NATIVE_BUILD_DIR} READ_WITH_PREFIX native_
    GMIMP_BUILD_TESTS GMIMP_BUILD_TOOLS CMAKE_TOOLCHAIN_FILE GMIMP_BUILD_PYTHON GMIMP_SANITIZE
    Python3_EXECUTABLE pybind11_DIR)
  if(native_GMIMP_BUILD_TESTS AND native_GMIMP_BUILD_TOOLS AND NOT native_CMAKE_TOOLCHAIN_FILE)
    set(native_usable ON)
    # Its Python module, for the page's rupture checks, where it builds one (it found an
    # interpreter with numpy and pybind11).
    if(native_GMIMP_BUILD_PYTHON AND NOT native_GMIMP_SANITIZE AND native_Python3_EXECUTABLE
       AND native_pybind11_DIR)
      list(APPEND native_targets gmimp_python)
      set(native_python ${native_Python3_EXECUTABLE})
    endif()
  endif()
endif()

if(native_usable)
  set(native_build ${GMIMP_NATIVE_BUILD_DIR})
  message(STATUS "The web suite compares with the native build ${native_build}")
  add_custom_target(gmimp_native_reference ALL
    COMMAND ${CMAKE_COMMAND} --build ${native_build} --target ${native_targets}
    COMMENT "The native programs in ${native_build}"
    USES_TERMINAL VERBATIM)
else()
  set(native_build ${PROJECT_BINARY_DIR}/native)
  message(STATUS "The web suite compares with a native build of its own, ${native_build} "
    "(${GMIMP_NATIVE_BUILD_DIR} is no native build with its tests and tools)")
  include(ExternalProject)
  ExternalProject_Add(gmimp_native_reference
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${native_build}
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=Release
      -DGMIMP_BUILD_TESTS=ON
      -DGMIMP_BUILD_TOOLS=ON
      -DGMIMP_BUILD_BENCHMARKS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${native_targets}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON)
endif()
