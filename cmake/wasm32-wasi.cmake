# Cross-compiles gmimp.wasm and gmimp-plot.wasm, WASI command modules, with Debian's
# clang-19, lld-19, the wasm32 builds of libc++ and libc++abi, compiler-rt's builtins and
# wasi-libc (tools/setup-debian.sh --test installs them).
#
# The target has no C++ exceptions and no threads: the program takes its one-core path.
set(CMAKE_SYSTEM_NAME WASI)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake
set(CMAKE_SYSTEM_VERSION 1)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(wasi_triple wasm32-wasi)
find_program(wasi_cxx NAMES clang++-19 REQUIRED)
set(CMAKE_CXX_COMPILER ${wasi_cxx})
set(CMAKE_CXX_COMPILER_TARGET ${wasi_triple})

# Debian puts wasi-libc and the wasm32 libc++ below /usr (include/wasm32-wasi,
# lib/wasm32-wasi), which clang finds with /usr as its sysroot.
set(CMAKE_SYSROOT /usr)
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No exceptions (the C++ library is built without them); WebAssembly's 128-bit SIMD, bulk
# memory and saturating conversions, which Node 20 and current browsers all have (SIMD
# arithmetic rounds as the scalar operations do, with no fused multiply-add).
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -msimd128 -mbulk-memory -mnontrapping-fptoint")
# The stack of a native program's size (WebAssembly's default is 64 KiB), placed first in
# memory so that an overflow traps instead of running into the program's data.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-z,stack-size=8388608 -Wl,--stack-first")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
