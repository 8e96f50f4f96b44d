// The binary64 evaluations behind the elementary functions and the error bounds they
// rely on, for the checking tool and the tests; the model uses elementary.h.
//
// Each function evaluates its result in binary64 with an error below its bound, in
// units in the last place (ulp) of binary64 of the result's binade, and rounds that to
// binary32 once. The rounding is certain unless the binary64 value lies within the bound
// of a rounding boundary (a point halfway between two binary32 numbers, or 2^-126 less
// half an ulp of binary32 for the flush to zero); those few arguments are looked up in a
// table of hard cases instead. The table holds every argument whose exact result lies
// within twice the bound of a boundary, which covers every evaluation that keeps the
// bound, with or without fused multiply-adds.
#pragma once

namespace gmimp::elementary::detail {

// Error bounds of the evaluations in binary64 ulps, as whole units: the functions treat a
// value within this many ulps of a boundary as undecided.
inline constexpr int ln_error_ulps = 2;
inline constexpr int log10_error_ulps = 1;
inline constexpr int exp_error_ulps = 2;
inline constexpr int exp10_error_ulps = 2;

// The binary64 value ln(x) rounds. REQUIRES: 0 < x < +inf.
double ln_approximation(float x);
// The binary64 value log10(x) rounds. REQUIRES: 0 < x < +inf.
double log10_approximation(float x);
// The binary64 value exp(x) rounds. REQUIRES: 2^-25 <= |x| < 104.
double exp_approximation(float x);
// The binary64 value exp10(x) rounds. REQUIRES: 2^-27 <= |x| < 45.
double exp10_approximation(float x);

}  // namespace gmimp::elementary::detail
