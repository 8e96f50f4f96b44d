// The binary64 evaluations of ln(x) and log10(x) that ln and log10 round to binary32.
//
// x = 2^e · z with z in [0.70, 1.40) is split by its bits (subnormal x first normalised
// by integer shifts, so the hardware never sees one); z lies in one of 256 subintervals,
// whose table entry gives an inv_c near 1/z with 29 bits. Then r = z·inv_c − 1 is exact,
// a multiple of 2^-53 below 2^-9, and
//   ln(x) = e·ln 2 + ln_c + log1p(r),  ln_c = −ln(inv_c),
// with log1p(r) = r + r²·Q(r), Q its Taylor polynomial of degree 4 (log1p to degree 6).
// The subinterval around 1, [1 − 2^-10, 1 + 2^-9), has inv_c = 1 and ln_c = 0, so near
// x = 1 the result is r + r²·Q(r) with a small relative error. The head e·ln2_hi + ln_c_hi
// is exact (both on the grid 2^-45, below 2^7); every other part goes into a small
// correction, added last.
//
// ln: the head plus r is exact for e = 0 (a multiple of 2^-53 below 1/2) and rounded for
// the others, where |y| > 0.34. Error of the binary64 value y: the Taylor remainder
// |r|^7/7 · 1/(1 − |r|) <= 2^-65.80, the roundings of the correction (below 2^-18.9)
// under 2^-69.5, the lo parts of the constants under 2^-91: under 2^-65.7 in all.
// Outside the subinterval around 1, |y| >= 2^-10 and that is under 0.08 ulp of y;
// within it the relative error of r + r²·Q(r) is under 2^-56.7, again under 0.08 ulp.
// The rounding of head + r, for e != 0, is half an ulp of a binade at most twice y's:
// up to 1 ulp. With the last rounding, half an ulp, the error is below 1.58 ulp
// (check_elementary --margins finds at most 1.130 over all arguments); the arguments
// within 2 ulps of a rounding boundary are the hard cases.
//
// log10 is the same with the constants divided by ln 10; its linear part r/ln 10 is
// split as r_hi·inv_ln10_hi, exact, plus the rest, and that product is added to the head
// with its exact error (Fast2Sum: the head is 0 or at least as large, which the table
// generator checks). Every part of the error is 1/ln 10 times that of ln, against
// |y| >= 2^-11.2 outside the subinterval around 1: under 0.16 ulp. With the last
// rounding the error is below 0.66 ulp (at most 0.558 found); the arguments within 1 ulp
// of a boundary are the hard cases. A fused multiply-add anywhere only removes
// roundings.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "numeric/elementary_tables.h"

namespace gmimp::elementary::detail {

// x = 2^e · z as e, the subinterval of z and r = z·inv_c − 1.
struct Reduced {
  double e;
  std::size_t i;  // a full-width index: the compilers vectorise its table lookups
  double r;
};

constexpr std::uint32_t z_offset = 0x3f334000u;

// REQUIRES: `bits` are those of a positive normal binary32 number, or a subnormal one
// shifted to a normal significand with its exponent field lowered below 1 (wrapping).
inline Reduced reduce(std::uint32_t bits) {
  const std::uint32_t shifted = bits - z_offset;
  const std::int32_t e = static_cast<std::int32_t>(shifted) >> 23;
  const std::uint32_t z_bits = bits - (shifted & 0xff800000u);
  const std::size_t i = (shifted >> 15) % 256;
  const double z = std::bit_cast<float>(z_bits);
  return {static_cast<double>(e), i, z * tables::ln_table[i].inv_c - 1.0};
}

inline double ln_value(std::uint32_t bits) {
  const Reduced x = reduce(bits);
  const double r = x.r;
  const tables::LnEntry& entry = tables::ln_table[x.i];
  const double sum = x.e * tables::ln2_hi + entry.ln_c_hi;
  const double head = sum + r;
  const double tail = x.e * tables::ln2_lo + entry.ln_c_lo;
  const double r2 = r * r;
  const double r4 = r2 * r2;
  const double low = tail + r2 * (tables::ln_c2 + r * tables::ln_c3);
  const double high = r4 * ((tables::ln_c4 + r * tables::ln_c5) + r2 * tables::ln_c6);
  return head + (low + high);
}

// Adding and subtracting 1.5·2^18 rounds |r| < 2^17 to the grid 2^-34; there r_hi has at
// most 26 bits, and r_hi·inv_ln10_hi at most 53.
constexpr double grid_34_shift = 0x1.8p18;

inline double log10_value(std::uint32_t bits) {
  const Reduced x = reduce(bits);
  const double r = x.r;
  const double r_hi = (r + grid_34_shift) - grid_34_shift;
  const double r_lo = r - r_hi;
  const double linear = r_hi * tables::inv_ln10_hi;
  const tables::Log10Entry& entry = tables::log10_table[x.i];
  const double sum = x.e * tables::log10_2_hi + entry.log10_c_hi;
  const double head = sum + linear;
  const double head_error = (sum - head) + linear;
  const double tail = x.e * tables::log10_2_lo + entry.log10_c_lo;
  const double linear_rest = r_lo * tables::inv_ln10_hi + r * tables::inv_ln10_lo;
  const double r2 = r * r;
  const double r4 = r2 * r2;
  const double low =
      ((head_error + tail) + linear_rest) + r2 * (tables::log10_c2 + r * tables::log10_c3);
  const double high = r4 * ((tables::log10_c4 + r * tables::log10_c5) + r2 * tables::log10_c6);
  return head + (low + high);
}

// The bits of a positive subnormal binary32 number with the significand shifted up to a
// normal one and the exponent field lowered to match (below 1, wrapping).
inline std::uint32_t normalised(std::uint32_t bits) {
  const auto shift = static_cast<std::uint32_t>(std::countl_zero(bits) - 8);
  return (bits << shift) - (shift << 23);
}

constexpr std::uint32_t infinity_bits = 0x7f800000u;
constexpr std::uint32_t smallest_normal_bits = 0x00800000u;

// Whether `bits` are those of a positive normal finite number.
inline bool positive_normal(std::uint32_t bits) {
  return bits - smallest_normal_bits < infinity_bits - smallest_normal_bits;
}

}  // namespace gmimp::elementary::detail
