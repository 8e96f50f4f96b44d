// The binary64 evaluations of e^x and 10^x that exp and exp10 round to binary32.
//
// Both reduce the argument to e^x = 2^(k/256) · e^r with an integer k and |r| <= ln 2/512
// (for 10^x, r = x·ln 10 − k·ln 2/256), take 2^(k/256) from a table of 256 binary64
// entries and e^r from its Taylor polynomial of degree 4, and round the binary64 product
// once to binary32.
//
// Error of the binary64 value y, relative to the exact result:
//   - r is exact up to k·(ln 2/256)_lo (for 10^x also x·(ln 10)_lo) and the roundings
//     of those and of their sum: |δr| <= 2^-62.9;
//   - the Taylor remainder of degree 4 is at most |r|^5/120 · e^|r| <= 2^-54.54;
//   - q = e^r − 1 is evaluated with an error below 2^-62.9, s·q below 2^-62.5·s;
//   - the table entry s = 2^(k/256) is rounded to nearest: 2^-53;
// together below 1.36·2^-53 relative, that is 1.36 ulp of y, plus the final rounding
// of s + s·q, half an ulp: 1.86 ulp in all (check_elementary --margins finds at most
// 1.331 ulp for e^x and 1.330 for 10^x over all arguments). A fused multiply-add
// anywhere only removes roundings. The arguments within 2 ulps of a rounding boundary
// are the hard cases.
#pragma once

#include <bit>
#include <cstdint>

#include "numeric/elementary_tables.h"

namespace gmimp::elementary::detail {

// Adding and subtracting 1.5·2^52 rounds a binary64 of magnitude below 2^51 to an
// integer, whose two's complement the low bits of the sum then hold.
constexpr double round_shift = 0x1.8p52;

// 2^(k/256) · e^r from k (in the low bits of `k_bits`) and r.
inline double scaled_exp(std::uint64_t k_bits, double r) {
  const std::uint64_t scale_bits = tables::exp_scale[k_bits % 256] + (k_bits << 44);
  const double s = std::bit_cast<double>(scale_bits);
  const double r2 = r * r;
  const double p = (0.5 + r * tables::exp_c3) + r2 * tables::exp_c4;
  const double q = r + r2 * p;
  return s + s * q;
}

// REQUIRES: |x| < 104, so that |k| < 2^16.
inline double exp_value(float x) {
  const double xd = x;
  const double k_shifted = xd * tables::exp_steps_per_ln2 + round_shift;
  const double k = k_shifted - round_shift;
  // x − k·hi is exact: both are multiples of 2^-45 or of x's ulp, and |r| < 2^-9.
  const double r = (xd - k * tables::exp_step_hi) - k * tables::exp_step_lo;
  return scaled_exp(std::bit_cast<std::uint64_t>(k_shifted), r);
}

// REQUIRES: |x| < 45, so that |k| < 2^16.
inline double exp10_value(float x) {
  const double xd = x;
  const double k_shifted = xd * tables::exp10_steps_per_unit + round_shift;
  const double k = k_shifted - round_shift;
  // x·ln10_hi and k·hi are exact, and so is their difference, below 2^-9 on the grid
  // 2^-62 (for |x| < 2^-12, k is 0).
  const double r = (xd * tables::ln10_hi - k * tables::exp_step_hi) +
                   (xd * tables::ln10_lo - k * tables::exp_step_lo);
  return scaled_exp(std::bit_cast<std::uint64_t>(k_shifted), r);
}

// The arguments whose results lie between 2^-126 and the largest binary32 number and
// that need no more than exp_value: 2^-25 <= |x| <= 87 (as bits without the sign).
inline bool exp_main_range(std::uint32_t magnitude) {
  return magnitude - 0x33000000u <= 0x42ae0000u - 0x33000000u;
}

// The same for exp10: 2^-27 <= |x| <= 37.5.
inline bool exp10_main_range(std::uint32_t magnitude) {
  return magnitude - 0x32000000u <= 0x42160000u - 0x32000000u;
}

}  // namespace gmimp::elementary::detail
