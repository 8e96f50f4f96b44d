# Cross-compiles the programs, the checking tools and the unit tests for Linux on AArch64
# with Debian's g++-aarch64-linux-gnu, and runs them under Debian's qemu-user
# (qemu-aarch64 with the target's libraries of /usr/aarch64-linux-gnu): CTest and
# gtest_discover_tests start every test program through CMAKE_CROSSCOMPILING_EMULATOR.
# tools/setup-debian.sh --test installs both.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(aarch64_triplet aarch64-linux-gnu)
find_program(aarch64_cxx NAMES ${aarch64_triplet}-g++ REQUIRED)
find_program(aarch64_cc NAMES ${aarch64_triplet}-gcc REQUIRED)
set(CMAKE_CXX_COMPILER ${aarch64_cxx})
set(CMAKE_C_COMPILER ${aarch64_cc})

# Headers and libraries of the target come from its tree only; programs run during the
# build come from the host.
set(GMIMP_AARCH64_ROOT /usr/${aarch64_triplet})
set(CMAKE_FIND_ROOT_PATH ${GMIMP_AARCH64_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(GMIMP_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GMIMP_QEMU_AARCH64} -L ${GMIMP_AARCH64_ROOT})
