// What a build is compiled for, in one set of macros: every file with code for one
// processor family or one instruction set asks these, never the compilers' own macros.
// (Code for one operating system is chosen by file name instead: CMake compiles
// platform/platform_posix.cpp, platform_windows.cpp or platform_wasi.cpp; a call whose
// name differs in the Windows C library, such as _wfopen, asks _WIN32.)
//
//   GMIMP_X86            x86-64, or 32-bit x86 with SSE arithmetic (the build asks for
//                        it): floating-point modes in MXCSR
//   GMIMP_AARCH64        AArch64 with GCC or Clang: floating-point modes in FPCR
//   GMIMP_WASM           WebAssembly: no floating-point modes at all
//   GMIMP_SSE2_FORMS     x86-64 with GCC or Clang: forms written with SSE2 intrinsics
//   GMIMP_AVX_FORMS      the same outside Windows: forms written for AVX2 and AVX-512,
//                        compiled with a target attribute of their own
//   GMIMP_SIMD128_FORMS  WebAssembly with SIMD128 (-msimd128): forms in its 128-bit lanes
//
// The AVX forms are left out of Windows builds: GCC there does not keep the 32-byte
// stack alignment that spilled AVX registers need.
#pragma once

#if defined(__x86_64__) || defined(_M_X64) || defined(__SSE2__) || \
    (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define GMIMP_X86 1
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
#define GMIMP_AARCH64 1
#elif defined(__wasm__)
#define GMIMP_WASM 1
#endif

#if (defined(__x86_64__) || defined(_M_X64)) && defined(__SSE2__) && \
    (defined(__GNUC__) || defined(__clang__))
#define GMIMP_SSE2_FORMS 1
#if !defined(_WIN32)
#define GMIMP_AVX_FORMS 1
#endif
#endif

#if defined(__wasm_simd128__)
#define GMIMP_SIMD128_FORMS 1
#endif
