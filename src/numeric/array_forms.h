// The forms of exp_array and ln_array (elementary.h), one list for both: every form gives
// the bits of the scalar functions, and the one the processor runs fastest is chosen
// once (processor/forms.h).
//
//   scalar   one argument at a time, by exp and ln
//   sse2     blocks of 16 through the binary64 evaluation in a loop that the compiler
//            vectorises for the x86-64 baseline (neon on AArch64, the same loop for its
//            Advanced SIMD)
//   avx2     written out in AVX2 (array_avx2.h), faster than the compilers' AVX2 loop
//   avx512   the loop of sse2 compiled for AVX-512
//   simd128  written out in WebAssembly's SIMD128 (array_simd128.h)
#pragma once

#include <span>

#include "processor/forms.h"

namespace gmimp::elementary {

struct ArrayFunctions {
  void (*exp)(std::span<const float> x, std::span<float> y);
  void (*ln)(std::span<const float> x, std::span<float> y);
};

using ArrayForm = processor::Form<ArrayFunctions>;

// Every form of this build: scalar first, the fastest last. A form is run only where
// processor::runs(processor::this_processor(), form.needs).
std::span<const ArrayForm> array_forms();

// The list as the choice and the reports see it: GMIMP_FORMS names it "arrays".
processor::OperationForms array_operation();

// The form exp_array and ln_array use, chosen at the first call.
const ArrayForm& chosen_array_form();

}  // namespace gmimp::elementary
