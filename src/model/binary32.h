// Every real of the model is an IEEE binary32 number, and every operation is rounded to
// binary32 in the order the code writes it. Including this header refuses a build that
// would evaluate in a wider format or relax IEEE semantics. Contraction of a multiply
// and an add cannot be seen from the source: the build turns it off
// (-ffp-contract=off) and the model's tests fail when it comes back.
//
// The program's floating-point environment (float_environment.h) flushes results below
// the normal range to zero. Where the processor has a mode for that (MXCSR on x86, FPCR
// on AArch64), the program sets it; where it has none (WebAssembly), the model's
// operations flush their results themselves: they are written with the functions below,
// which are the plain operators where the mode does it.
#pragma once

#include <cfloat>
#include <cmath>
#include <limits>

#if defined(__x86_64__) || defined(_M_X64) || defined(__SSE2__) || \
    (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define GMIMP_FLOAT_MODES_MXCSR 1
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
#define GMIMP_FLOAT_MODES_FPCR 1
#endif

#if defined(__FAST_MATH__)
#error "the model needs IEEE arithmetic: build without -ffast-math"
#endif

static_assert(std::numeric_limits<float>::is_iec559, "float must be IEEE binary32");
static_assert(FLT_EVAL_METHOD == 0,
              "float expressions must be evaluated in float (on x86, SSE arithmetic)");

namespace gmimp {

// `x` as the program's environment leaves a result: below the normal range, zero with
// the sign of `x` (as the processors' modes do after rounding to binary32 with
// subnormals).
inline float flushed(float x) {
#if defined(GMIMP_FLOAT_MODES_MXCSR) || defined(GMIMP_FLOAT_MODES_FPCR)
  return x;  // the processor's mode has done it
#else
  return std::fabs(x) < std::numeric_limits<float>::min() ? std::copysign(0.0f, x) : x;
#endif
}

// a·b, a + b, a − b and a / b, each rounded to binary32 and flushed. (A difference with
// a normal constant, such as Mw − 5.5, is never below the normal range: it needs none.)
inline float times(float a, float b) { return flushed(a * b); }
inline float plus(float a, float b) { return flushed(a + b); }
inline float minus(float a, float b) { return flushed(a - b); }
inline float divided(float a, float b) { return flushed(a / b); }

}  // namespace gmimp
