// exp_array and ln_array written out in AVX2, for array.cpp: the binary64 evaluations of
// exp_evaluation.h and log_evaluation.h operation by operation, four lanes a register,
// with each table entry loaded by its lane's index. The compilers' own vectorisation of
// the same loops takes every table entry out of a vector register and puts it back, which
// costs a third more. Only builds with GMIMP_AVX_FORMS (processor/targets.h) hold them.
#pragma once

#include <span>

#include "processor/targets.h"

namespace gmimp::elementary::avx2 {

#if defined(GMIMP_AVX_FORMS)
// The same contracts as exp_array and ln_array. REQUIRES: the processor runs AVX2.
void exp_array(std::span<const float> x, std::span<float> y);
void ln_array(std::span<const float> x, std::span<float> y);
#endif

}  // namespace gmimp::elementary::avx2
