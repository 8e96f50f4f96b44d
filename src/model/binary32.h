// Every real of the model is an IEEE binary32 number, and every operation is rounded to
// binary32 in the order the code writes it. Including this header refuses a build that
// would evaluate in a wider format or relax IEEE semantics. Contraction of a multiply
// and an add cannot be seen from the source: the build turns it off
// (-ffp-contract=off) and the model's tests fail when it comes back.
//
// Results too small to be normal binary32 numbers are flushed to zero, with tininess
// judged after rounding, and subnormal inputs are used as they are: what x86 does with
// FTZ set and DAZ clear. There the program's floating-point environment
// (platform/float_environment.h) sets that mode, and the model's operations are the
// plain operators. Elsewhere the processor keeps subnormals (AArch64, whose FZ mode would
// flush inputs and judge tininess before rounding, and WebAssembly, which has no mode):
// the operations below then flush their results themselves, with the same rule.
#pragma once

#include <cfloat>
#include <cmath>
#include <limits>

#include "processor/targets.h"

#if defined(__FAST_MATH__)
#error "the model needs IEEE arithmetic: build without -ffast-math"
#endif

static_assert(std::numeric_limits<float>::is_iec559, "float must be IEEE binary32");
static_assert(FLT_EVAL_METHOD == 0,
              "float expressions must be evaluated in float (on x86, SSE arithmetic)");

namespace gmimp {

// The rule of x86's flush to zero for the binary32 rounding of `exact`: zero (with its
// sign) where the rounding to 24 bits with an unbounded exponent lies below 2^-126, that
// is below 2^-126 - 2^-151 (halfway to the 24-bit number below 2^-126); else the
// rounding, which is 2^-126 from that bound up. `exact` is
// the exact value of a product of two binary32 numbers (it has at most 48 bits), or
// a quotient correctly rounded to binary64 (which is on the same side of that bound as
// the exact quotient: a quotient of binary32 numbers is never within 2^-175 of it).
inline float flushed_rounding(double exact) {
  constexpr double smallest_kept = 0x1p-126 - 0x1p-151;
  if (std::fabs(exact) < smallest_kept) return static_cast<float>(std::copysign(0.0, exact));
  return static_cast<float>(exact);
}

// `x` as the program's environment leaves a sum or a difference: below the normal
// range, zero with the sign of `x`. (A sum of binary32 numbers that near the normal range
// is exact, so the rounding cannot carry it across 2^-126.)
inline float flushed(float x) {
#if defined(GMIMP_X86)
  return x;  // the processor's mode has done it
#else
  return std::fabs(x) < std::numeric_limits<float>::min() ? std::copysign(0.0f, x) : x;
#endif
}

// a·b, a + b, a − b and a / b, each rounded to binary32 and flushed. (A difference with
// a normal constant, such as Mw − 5.5, is never below the normal range: it needs none.)
#if defined(GMIMP_X86)
inline float times(float a, float b) { return a * b; }
inline float divided(float a, float b) { return a / b; }
#else
inline float times(float a, float b) {
  return flushed_rounding(static_cast<double>(a) * static_cast<double>(b));
}
inline float divided(float a, float b) {
  return flushed_rounding(static_cast<double>(a) / static_cast<double>(b));
}
#endif
inline float plus(float a, float b) { return flushed(a + b); }
inline float minus(float a, float b) { return flushed(a - b); }

}  // namespace gmimp
