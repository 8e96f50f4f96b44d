# The end-to-end tests once more, against the Windows build gmimp.exe started by Wine
# (label wine), and gmimp-scenario.exe against the native gmimp-scenario.
#
# gmimp.exe is cross-compiled with MinGW-w64 as a project of its own inside this build
# tree. The tests are the same sources as gmimp_e2e_tests, linked with a runner that
# starts gmimp.exe through Wine; they run in a Wine prefix of their own that the fixture
# wine_prefix makes fresh at the start of a test run and removes at its end.
include(ExternalProject)

find_program(GMIMP_WINE NAMES wine wine64 REQUIRED)
find_program(GMIMP_WINESERVER NAMES wineserver wineserver64 REQUIRED)

set(windows_build_dir ${CMAKE_CURRENT_BINARY_DIR}/gmimp-windows)
set(windows_executable ${windows_build_dir}/gmimp.exe)
set(windows_scenario ${windows_build_dir}/gmimp-scenario.exe)
set(windows_checks ${windows_build_dir}/tests/windows/platform_windows_test.exe)
ExternalProject_Add(gmimp_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${windows_build_dir}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DGMIMP_BUILD_TESTS=OFF
    -DGMIMP_BUILD_WINDOWS_CHECKS=ON
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${windows_executable} ${windows_scenario} ${windows_checks})

set(wine_prefix ${CMAKE_CURRENT_BINARY_DIR}/wine-prefix)

# The runner and the tests are taken from the native suite as they are defined there,
# so that helpers added to it are part of this suite too; only the program differs.
get_target_property(runner_sources gmimp_e2e_runner SOURCES)
get_target_property(runner_includes gmimp_e2e_runner INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(runner_libraries gmimp_e2e_runner LINK_LIBRARIES)
add_library(gmimp_wine_e2e_runner STATIC ${runner_sources})
target_compile_definitions(gmimp_wine_e2e_runner PRIVATE
  GMIMP_EXECUTABLE="${windows_executable}"
  GMIMP_TEST_LAUNCHER="${GMIMP_WINE}"
  GMIMP_TEST_WINEPREFIX="${wine_prefix}")
target_include_directories(gmimp_wine_e2e_runner PUBLIC ${runner_includes})
target_link_libraries(gmimp_wine_e2e_runner PUBLIC ${runner_libraries})

get_target_property(e2e_sources gmimp_e2e_tests SOURCES)
get_target_property(e2e_libraries gmimp_e2e_tests LINK_LIBRARIES)
list(TRANSFORM e2e_libraries REPLACE "^gmimp_e2e_runner$" gmimp_wine_e2e_runner)
add_executable(gmimp_wine_e2e_tests ${e2e_sources})
target_link_libraries(gmimp_wine_e2e_tests PRIVATE ${e2e_libraries})
add_dependencies(gmimp_wine_e2e_tests gmimp_windows)
gtest_discover_tests(gmimp_wine_e2e_tests TEST_PREFIX wine. DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS wine FIXTURES_REQUIRED wine_prefix TIMEOUT 120)

# The platform layer's own checks, through the Windows API.
add_test(NAME wine.platform_windows COMMAND ${GMIMP_WINE} ${windows_checks})
set_tests_properties(wine.platform_windows PROPERTIES
  ENVIRONMENT "WINEPREFIX=${wine_prefix};WINEDEBUG=-all"
  LABELS wine FIXTURES_REQUIRED wine_prefix TIMEOUT 120)

# The native and the Windows program write the same result files for the same inputs.
add_test(NAME wine.same_results
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/same_results.sh $<TARGET_FILE:gmimp>
    ${windows_executable} ${GMIMP_WINE} ${PROJECT_SOURCE_DIR}/examples/demo)
set_tests_properties(wine.same_results PROPERTIES
  ENVIRONMENT "WINEPREFIX=${wine_prefix};WINEDEBUG=-all"
  LABELS wine FIXTURES_REQUIRED wine_prefix TIMEOUT 300)

# gmimp-scenario.exe writes the native command's distances, map and control file.
add_test(NAME wine.same_scenario
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/same_scenario.sh $<TARGET_FILE:gmimp-scenario>
    ${windows_scenario} ${GMIMP_WINE} ${PROJECT_SOURCE_DIR}/examples/demo)
set_tests_properties(wine.same_scenario PROPERTIES
  ENVIRONMENT "WINEPREFIX=${wine_prefix};WINEDEBUG=-all"
  LABELS wine FIXTURES_REQUIRED wine_prefix TIMEOUT 300)

set(prefix_settings -DWINE=${GMIMP_WINE} -DWINESERVER=${GMIMP_WINESERVER}
  -DPREFIX=${wine_prefix})
set(prefix_script -P ${CMAKE_CURRENT_SOURCE_DIR}/wine_prefix.cmake)
add_test(NAME wine.prefix.make
  COMMAND ${CMAKE_COMMAND} ${prefix_settings} -DACTION=make ${prefix_script})
add_test(NAME wine.prefix.remove
  COMMAND ${CMAKE_COMMAND} ${prefix_settings} -DACTION=remove ${prefix_script})
set_tests_properties(wine.prefix.make PROPERTIES
  LABELS wine FIXTURES_SETUP wine_prefix TIMEOUT 300)
set_tests_properties(wine.prefix.remove PROPERTIES
  LABELS wine FIXTURES_CLEANUP wine_prefix TIMEOUT 60)
