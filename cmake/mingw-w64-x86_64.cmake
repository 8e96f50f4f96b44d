# Cross-compiles the Windows executable (64-bit) on Linux with Debian's MinGW-w64.
#
# The posix thread model of the compiler is taken when it is installed, so that the
# standard thread library is available; the program is linked statically so that the
# single gmimp.exe runs on a stock Windows without any runtime DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)

find_program(mingw_cxx NAMES ${mingw_triplet}-g++-posix ${mingw_triplet}-g++ REQUIRED)
find_program(mingw_cc NAMES ${mingw_triplet}-gcc-posix ${mingw_triplet}-gcc REQUIRED)
find_program(mingw_windres NAMES ${mingw_triplet}-windres)
set(CMAKE_CXX_COMPILER ${mingw_cxx})
set(CMAKE_C_COMPILER ${mingw_cc})
if(mingw_windres)
  set(CMAKE_RC_COMPILER ${mingw_windres})
endif()

# Headers and libraries of the target come from the MinGW-w64 tree only; programs run
# during the build come from the host.
get_filename_component(mingw_bin_dir ${mingw_cxx} DIRECTORY)
get_filename_component(mingw_root ${mingw_bin_dir}/../${mingw_triplet} ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH ${mingw_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
