// exp_array and ln_array written out in WebAssembly's SIMD128, for array.cpp: the binary64
// evaluations of exp_evaluation.h and log_evaluation.h operation by operation, two lanes a
// register, with each table entry loaded by its lane's index. The compiler's own
// vectorisation of the same loops for this target takes twice as long. Only WebAssembly
// builds with SIMD128 (-msimd128) hold them.
#pragma once

#include <span>

#include "processor/targets.h"

namespace gmimp::elementary::simd128 {

#if defined(GMIMP_SIMD128_FORMS)
// The same contracts as exp_array and ln_array.
void exp_array(std::span<const float> x, std::span<float> y);
void ln_array(std::span<const float> x, std::span<float> y);
#endif

}  // namespace gmimp::elementary::simd128
