# The system WASI for CMake (its own platform files know it only from version 3.31 on):
# a Unix-like system for paths and names, whose programs are WebAssembly modules.
include(Platform/UnixPaths)
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
