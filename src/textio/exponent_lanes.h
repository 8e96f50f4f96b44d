// The vector versions of exponent_15_7_fields (exponent_fields.h), made in SIMD lanes by
// the method of exponent_lane_tables.h. x86-64 builds with GCC or Clang hold SSE2 and
// AVX2 versions, WebAssembly builds with SIMD128 (-msimd128) one in its 128-bit lanes;
// every other build uses the scalar editor alone.
#pragma once

#include <span>

#if (defined(__x86_64__) || defined(_M_X64)) && defined(__SSE2__) && \
    (defined(__GNUC__) || defined(__clang__))
#define GMIMP_EXPONENT_LANES_SSE2 1
// Windows builds leave AVX2 out: GCC there does not keep the 32-byte stack alignment
// that spilled AVX registers need.
#if !defined(_WIN32)
#define GMIMP_EXPONENT_LANES_AVX2 1
#endif
#endif

#if defined(__wasm_simd128__)
#define GMIMP_EXPONENT_LANES_SIMD128 1
#endif

namespace gmimp::exponent_lanes {

#if defined(GMIMP_EXPONENT_LANES_SSE2)
// Four values a step, in SSE2 (every x86-64 processor).
void fields_sse2(char* out, std::span<const float> values);
#endif

#if defined(GMIMP_EXPONENT_LANES_AVX2)
// Eight values a step, in AVX2. REQUIRES: avx2_supported().
void fields_avx2(char* out, std::span<const float> values);

// Whether this processor and its operating system run AVX2 code.
bool avx2_supported();
#endif

#if defined(GMIMP_EXPONENT_LANES_SIMD128)
// Four values a step, in WebAssembly's SIMD128 (every engine that runs the module).
void fields_simd128(char* out, std::span<const float> values);
#endif

}  // namespace gmimp::exponent_lanes
