# Compiler settings that every target of the project gets, in every build type.
#
# Results are defined operation by operation in IEEE binary32, so the compiler must
# neither fuse a multiply and an add nor evaluate in a wider format, and it must never
# assume that NaN and infinity do not occur.
add_library(gmimp_flags INTERFACE)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(gmimp_flags INTERFACE
    -Wall -Wextra -Wpedantic
    -ffp-contract=off
    -fno-fast-math
    -fno-finite-math-only
    -fno-unsafe-math-optimizations)
  # The test suite (tools/run-all-tests.sh) sets GMIMP_WARNINGS_AS_ERRORS in the
  # environment, so that a warning in any of its builds fails it.
  if(DEFINED ENV{GMIMP_WARNINGS_AS_ERRORS})
    target_compile_options(gmimp_flags INTERFACE -Werror)
  endif()
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64|i[3-6]86|x86")
    # SSE arithmetic: binary32 operations round to binary32, never to x87 extended.
    target_compile_options(gmimp_flags INTERFACE -msse2 -mfpmath=sse)
  endif()
endif()

# WASI has no threads: the program takes its one-core path (platform/float_environment.h).
if(GMIMP_WASI)
  target_compile_definitions(gmimp_flags INTERFACE GMIMP_NO_THREADS)
endif()

if(GMIMP_SANITIZE)
  target_compile_options(gmimp_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(gmimp_flags INTERFACE -fsanitize=address,undefined)
endif()

if(GMIMP_BUILD_FUZZERS)
  # Coverage feedback for libFuzzer in every library the fuzz targets link; the targets
  # themselves add the fuzzer's main.
  target_compile_options(gmimp_flags INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(gmimp_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
