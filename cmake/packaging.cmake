# Installation and packages.
#
# Two layouts of the same files:
# - the system layout, for `cmake --install` and the .deb: the programs in bin/, the
#   README, the CHANGELOG and docs/ in share/doc/gmimp/, the example working directory
#   in share/doc/gmimp/examples/demo/ and the Dask example in .../examples/dask/ (install
#   component `gmimp`);
# - the unpack-and-run layout of the .tar.gz and of the Windows .zip: the programs, the
#   README, the CHANGELOG and docs/ in one folder and the example one level below them,
#   so that `../gmimp` (`..\gmimp.exe`) runs it from the example folder (component
#   `portable`; on Linux excluded from a plain `cmake --install`).
# Only the programs, the Python module when it is built, the documents, the example's
# input folder and the Dask example are installed: never tests, benchmarks or checking
# tools.
#
# Packages (`cmake --workflow --preset release`, or `cpack` in a build folder): the .tar.gz
# and the .deb from this build and, with GMIMP_PACKAGE_WINDOWS, the .zip from a
# cross-build with MinGW-w64 made inside this build folder (windows/); with
# GMIMP_PACKAGE_WEB, gmimp-web-<version>.zip, the page's folder from a WebAssembly build
# made inside this build folder (web/), written into packages/ by the build itself; with
# GMIMP_PACKAGE_AARCH64, gmimp-<version>-linux-aarch64.tar.gz from a cross-build for
# Linux on AArch64 made inside this build folder (aarch64/), written into packages/ by
# that build's CPack during the build. Where the release preset names a build of another
# workflow of the same configuration (GMIMP_SHARED_*_BUILD: the wine suite's Windows
# build, the web preset's, the aarch64 preset's), its programs are taken instead of a
# cross-build here. A SHA256SUMS file beside them lists the packages of this version.
# cmake/cpack_generator.cmake picks the build and the layout for each package.
include(GNUInstallDirs)

function(gmimp_install_files component bin_dir doc_dir example_dir)
  install(TARGETS gmimp gmimp-plot gmimp-scenario RUNTIME DESTINATION ${bin_dir}
    COMPONENT ${component} ${ARGN})
  install(FILES README.md CHANGELOG.md DESTINATION ${doc_dir} COMPONENT ${component} ${ARGN})
  install(DIRECTORY docs/ DESTINATION ${doc_dir}/docs COMPONENT ${component} ${ARGN}
    FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
  # The example's input folder only: an output folder left by a run stays behind.
  install(DIRECTORY examples/demo/input DESTINATION ${example_dir}/demo
    COMPONENT ${component} ${ARGN})
  # The Dask example of the Python module, beside it (it reads the example's table).
  install(DIRECTORY examples/dask DESTINATION ${example_dir} COMPONENT ${component} ${ARGN}
    FILES_MATCHING PATTERN "*.py" PATTERN "*.csv" PATTERN "__pycache__" EXCLUDE)
endfunction()

if(WIN32)
  gmimp_install_files(portable . . .)
else()
  gmimp_install_files(gmimp ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DOCDIR}
    ${CMAKE_INSTALL_DOCDIR}/examples)
  gmimp_install_files(portable . . . EXCLUDE_FROM_ALL)
endif()

# The Python module, when it is built, with its stubs and the GSIM for OpenQuake
# (gmimp_openquake.py): where the Python it was built for
# finds packages below the prefix given at install time (cmake/python_site_packages.py
# asks that interpreter): lib/python3/dist-packages for the .deb's /usr on Debian,
# lib/python3.X/dist-packages for /usr/local, lib/python3.X/site-packages for ~/.local.
if(TARGET gmimp_python)
  set(GMIMP_PYTHON_PACKAGES_DIR "" CACHE STRING
    "Folder below the install prefix for the Python module (empty: asked of its Python at install time)")
  install(CODE "
    set(python_dir \"${GMIMP_PYTHON_PACKAGES_DIR}\")
    if(NOT python_dir)
      execute_process(
        COMMAND \"${Python3_EXECUTABLE}\" \"${PROJECT_SOURCE_DIR}/cmake/python_site_packages.py\"
          \"\${CMAKE_INSTALL_PREFIX}\"
        OUTPUT_VARIABLE python_dir ERROR_VARIABLE python_note
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
      if(python_note)
        message(STATUS \"\${python_note}\")
      endif()
    endif()
    set(module \"\${CMAKE_INSTALL_PREFIX}/\${python_dir}/$<TARGET_FILE_NAME:gmimp_python>\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${python_dir}\" TYPE MODULE
      FILES \"$<TARGET_FILE:gmimp_python>\" \"$<TARGET_FILE_DIR:gmimp_python>/gmimp.pyi\"
        \"$<TARGET_FILE_DIR:gmimp_python>/gmimp_openquake.py\")
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\$ENV{DESTDIR}\${module}\")
    endif()
  " COMPONENT gmimp)
endif()

# A build of the programs with the toolchain file cmake/<toolchain> inside this build
# folder, in `folder`: configured and built after the native programs and the targets
# given after the toolchain (one build at a time, so a small machine is not overloaded).
function(gmimp_cross_build name folder toolchain)
  include(ExternalProject)
  ExternalProject_Add(${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${folder}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${toolchain}
      -DCMAKE_BUILD_TYPE=Release
      -DGMIMP_BUILD_TESTS=OFF
    DEPENDS gmimp gmimp-plot ${ARGN}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON)
endfunction()

# Whether `folder` holds a Release build of this source tree with the toolchain file
# cmake/<toolchain>, made by another workflow (a preset's), whose programs are those a
# cross-build here would make: then the package is made of them and the programs are
# not built twice.
function(gmimp_is_shared_build result folder toolchain)
  set(${result} OFF PARENT_SCOPE)
  if(NOT folder OR NOT EXISTS ${folder}/CMakeCache.txt)
    return()
  endif()
  load_cache(${folder} READ_WITH_PREFIX shared_
    CMAKE_BUILD_TYPE CMAKE_HOME_DIRECTORY CMAKE_TOOLCHAIN_FILE)
  get_filename_component(wanted ${PROJECT_SOURCE_DIR}/cmake/${toolchain} REALPATH)
  get_filename_component(found "${shared_CMAKE_TOOLCHAIN_FILE}" REALPATH)
  get_filename_component(home "${shared_CMAKE_HOME_DIRECTORY}" REALPATH)
  get_filename_component(source ${PROJECT_SOURCE_DIR} REALPATH)
  if(shared_CMAKE_BUILD_TYPE STREQUAL "Release" AND found STREQUAL wanted AND home STREQUAL source)
    set(${result} ON PARENT_SCOPE)
  endif()
endfunction()

# The build `name` whose programs a package is made of, with the toolchain file
# cmake/<toolchain>: the shared build `shared` (brought up to date, its default target)
# where gmimp_is_shared_build says it may be taken, else a cross-build in `own`, after the
# targets given after them. Sets `folder_variable` to the folder of the programs.
function(gmimp_package_build name folder_variable toolchain shared own)
  gmimp_is_shared_build(is_shared "${shared}" ${toolchain})
  if(is_shared)
    message(STATUS "${name}: the programs of ${shared}")
    add_custom_target(${name}
      COMMAND ${CMAKE_COMMAND} --build ${shared}
      DEPENDS gmimp gmimp-plot ${ARGN}
      USES_TERMINAL
      VERBATIM)
    set(${folder_variable} ${shared} PARENT_SCOPE)
  else()
    gmimp_cross_build(${name} ${own} ${toolchain} ${ARGN})
    set(${folder_variable} ${own} PARENT_SCOPE)
  endif()
endfunction()

# Builds of other workflows of the same configuration, which the release preset names
# (the test suite has made them by then): the packages are made of their programs.
set(GMIMP_SHARED_WINDOWS_BUILD "" CACHE PATH
  "A Windows Release build of this source tree (the wine suite's) to make the .zip of")
set(GMIMP_SHARED_WEB_BUILD "" CACHE PATH
  "A WebAssembly Release build of this source tree (the web preset's) to make the page's .zip of")
set(GMIMP_SHARED_AARCH64_BUILD "" CACHE PATH
  "An AArch64 Release build of this source tree (the aarch64 preset's) to make its .tar.gz of")

# The Windows cross-build that the .zip is made from.
if(GMIMP_PACKAGE_WINDOWS AND NOT WIN32)
  find_program(GMIMP_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
  if(NOT GMIMP_MINGW_CXX)
    message(FATAL_ERROR "The Windows package needs MinGW-w64 (g++-mingw-w64-x86-64: "
      "tools/setup-debian.sh --test), or configure with -DGMIMP_PACKAGE_WINDOWS=OFF")
  endif()
  gmimp_package_build(gmimp_windows_package GMIMP_WINDOWS_BUILD_DIR mingw-w64-x86_64.cmake
    "${GMIMP_SHARED_WINDOWS_BUILD}" ${PROJECT_BINARY_DIR}/windows)
endif()

# The page: gmimp.wasm, gmimp-plot.wasm and the page's files in one folder, packed as
# packages/gmimp-web-<version>.zip (one folder gmimp-web-<version> inside).
if(GMIMP_PACKAGE_WEB AND NOT GMIMP_WASI)
  set(web_after)
  if(TARGET gmimp_windows_package)
    set(web_after gmimp_windows_package)
  endif()
  gmimp_package_build(gmimp_web_build web_build_dir wasm32-wasi.cmake
    "${GMIMP_SHARED_WEB_BUILD}" ${PROJECT_BINARY_DIR}/web ${web_after})
  set(web_name gmimp-web-${PROJECT_VERSION})
  set(web_stage ${PROJECT_BINARY_DIR}/web-zip)
  add_custom_target(gmimp_web_zip ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${web_stage} ${PROJECT_BINARY_DIR}/packages
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${web_build_dir}/site ${web_stage}/${web_name}
    COMMAND ${CMAKE_COMMAND} -E chdir ${web_stage}
      ${CMAKE_COMMAND} -E tar cf ${PROJECT_BINARY_DIR}/packages/${web_name}.zip --format=zip
      ${web_name}
    DEPENDS gmimp_web_build
    COMMENT "The page as packages/${web_name}.zip"
    VERBATIM)
endif()

# The AArch64 programs and their .tar.gz, in the layout of the native one, made by that
# build's CPack.
if(GMIMP_PACKAGE_AARCH64 AND NOT CMAKE_CROSSCOMPILING)
  find_program(GMIMP_AARCH64_CXX NAMES aarch64-linux-gnu-g++)
  if(NOT GMIMP_AARCH64_CXX)
    message(FATAL_ERROR "The AArch64 package needs g++-aarch64-linux-gnu "
      "(tools/setup-debian.sh --test), or configure with -DGMIMP_PACKAGE_AARCH64=OFF")
  endif()
  set(aarch64_after)
  foreach(before gmimp_windows_package gmimp_web_build)
    if(TARGET ${before})
      list(APPEND aarch64_after ${before})
    endif()
  endforeach()
  gmimp_package_build(gmimp_aarch64_build aarch64_build_dir aarch64-linux-gnu.cmake
    "${GMIMP_SHARED_AARCH64_BUILD}" ${PROJECT_BINARY_DIR}/aarch64 ${aarch64_after})
  add_custom_target(gmimp_aarch64_tgz ALL
    COMMAND ${CMAKE_CPACK_COMMAND} -G TGZ --config ${aarch64_build_dir}/CPackConfig.cmake
      -B ${PROJECT_BINARY_DIR}/packages
    DEPENDS gmimp_aarch64_build
    COMMENT "The AArch64 programs as packages/gmimp-${PROJECT_VERSION}-linux-aarch64.tar.gz"
    VERBATIM)
endif()

string(TOLOWER ${CMAKE_SYSTEM_NAME} system_name)
string(TOLOWER ${CMAKE_SYSTEM_PROCESSOR} system_processor)

set(CPACK_PACKAGE_NAME gmimp)
set(CPACK_PACKAGE_VENDOR "gmimp developers")
set(CPACK_PACKAGE_CONTACT "gmimp developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "console calculator of earthquake ground-motion intensity measures")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
  if(GMIMP_PACKAGE_WINDOWS)
    list(APPEND CPACK_GENERATOR ZIP)
  endif()
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_generator.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_checksums.cmake)

# Read by cmake/cpack_generator.cmake: which build each package is made from.
set(CPACK_GMIMP_NATIVE_BUILD ${PROJECT_BINARY_DIR})
set(CPACK_GMIMP_NATIVE_NAME ${system_name}-${system_processor})
if(WIN32)
  set(CPACK_GMIMP_WINDOWS_BUILD ${PROJECT_BINARY_DIR})
else()
  set(CPACK_GMIMP_WINDOWS_BUILD ${GMIMP_WINDOWS_BUILD_DIR})
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION
  "gmimp evaluates one empirical ground-motion model for western China: for a moment
magnitude, a rupture distance, a site class, a fault type and an event type it
predicts, for each of 23 intensity measures, the median and the median plus and
minus one standard deviation, and writes them as fixed-width result files.
gmimp-plot draws the result files as SVG figures with an index page and can write
them as one CSV table. gmimp-scenario computes the distances of sites from a
rupture's geometry, draws the scenario map around it and writes control files.
An example working directory is in
/usr/share/doc/gmimp/examples/demo.")
if(TARGET gmimp_python)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3, python3-numpy")
  # Removes the bytecode Python leaves beside the GSIM for OpenQuake.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/deb/prerm)
endif()

include(CPack)
