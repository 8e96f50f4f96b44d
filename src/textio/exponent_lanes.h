// The vector forms of exponent_15_7_fields (exponent_fields.h), made in SIMD lanes by the
// method of exponent_lane_tables.h. Builds with GMIMP_SSE2_FORMS (processor/targets.h)
// hold the SSE2 form, those with GMIMP_AVX_FORMS the AVX2 form too, WebAssembly builds
// with SIMD128 one in its 128-bit lanes; every other build uses the scalar editor alone.
#pragma once

#include <span>

#include "processor/targets.h"

namespace gmimp::exponent_lanes {

#if defined(GMIMP_SSE2_FORMS)
// Four values a step, in SSE2 (every x86-64 processor).
void fields_sse2(char* out, std::span<const float> values);
#endif

#if defined(GMIMP_AVX_FORMS)
// Eight values a step, in AVX2. REQUIRES: the processor runs AVX2.
void fields_avx2(char* out, std::span<const float> values);
#endif

#if defined(GMIMP_SIMD128_FORMS)
// Four values a step, in WebAssembly's SIMD128 (every engine that runs the module).
void fields_simd128(char* out, std::span<const float> values);
#endif

}  // namespace gmimp::exponent_lanes
