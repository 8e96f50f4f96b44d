// The elementary functions of the model, correctly rounded in binary32: each returns the
// binary32 number nearest to the exact mathematical value of the function at its
// binary32 argument, ties to even (no tie occurs), for every argument. The results are
// therefore the same with every compiler, C library, optimisation level and vector width.
//
// Results below the smallest normal binary32 number 2^-126 are flushed to +0, with
// tininess detected after rounding: a result whose value rounded to 24 bits (with an
// unbounded exponent) is at least 2^-126 is kept. Subnormal arguments are used with
// their exact value. Neither depends on the caller's floating-point environment (on
// x86 the FTZ and DAZ bits of MXCSR): the functions never let the hardware see a
// subnormal operand or produce a subnormal result. Only the default rounding mode,
// to nearest, is supported.
//
// Special values are those of the C library: the logarithms of ±0 are −inf, of a
// negative number or −inf NaN, of +inf +inf; exp and exp10 of −inf are +0, of +inf
// +inf, and a result beyond the largest binary32 number is +inf. NaN gives NaN.
#pragma once

#include <span>

namespace gmimp::elementary {

// The natural logarithm ln(x).
float ln(float x);

// The base-10 logarithm log10(x); exact integers at the powers of ten.
float log10(float x);

// The natural exponential e^x.
float exp(float x);

// The power of ten 10^x; exact at the integers 0 to 10.
float exp10(float x);

// y[i] = exp(x[i]) for every i, the same bits as the scalar function, in a form the
// compiler vectorises. REQUIRES: y.size() == x.size(); x and y do not overlap, or are
// the same array.
void exp_array(std::span<const float> x, std::span<float> y);

// y[i] = ln(x[i]) for every i, as exp_array.
void ln_array(std::span<const float> x, std::span<float> y);

}  // namespace gmimp::elementary
