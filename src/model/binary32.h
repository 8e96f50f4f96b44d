// Every real of the model is an IEEE binary32 number, and every operation is rounded to
// binary32 in the order the code writes it. Including this header refuses a build that
// would evaluate in a wider format or relax IEEE semantics. Contraction of a multiply
// and an add cannot be seen from the source: the build turns it off
// (-ffp-contract=off) and the model's tests fail when it comes back.
#pragma once

#include <cfloat>
#include <limits>

#if defined(__FAST_MATH__)
#error "the model needs IEEE arithmetic: build without -ffast-math"
#endif

static_assert(std::numeric_limits<float>::is_iec559, "float must be IEEE binary32");
static_assert(FLT_EVAL_METHOD == 0,
              "float expressions must be evaluated in float (on x86, SSE arithmetic)");
