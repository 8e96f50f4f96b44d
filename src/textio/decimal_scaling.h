// Exact scaling of binary32 values by powers of ten, in integers: the arithmetic under
// the numeric field editors. A finite value is m × 2^e with an integer m < 2^24; the
// editors need floor(x / 10^p) and where x / 10^p lies against the next integer and the
// half between, to round it to the nearest integer with ties to even.
#pragma once

#include <bit>
#include <cstdint>

#include "textio/decimal_powers.h"

namespace gmimp {

// ---------------------------------------------------------------------------------------
// The binary value.

enum class value_kind { zero, finite, infinity, nan };

struct binary32 {
  value_kind kind;
  bool negative;    // the sign bit
  std::uint32_t m;  // finite: 1 <= m < 2^24
  int e;            // finite: the value is m × 2^e
};

inline binary32 decompose(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (biased == 0xFF)
    return {fraction == 0 ? value_kind::infinity : value_kind::nan, negative, 0, 0};
  if (biased == 0) {
    if (fraction == 0) return {value_kind::zero, negative, 0, 0};
    return {value_kind::finite, negative, fraction, -149};  // subnormal
  }
  return {value_kind::finite, negative, fraction | 0x800000, biased - 150};
}

// ---------------------------------------------------------------------------------------
// Scaling: floor(x / 10^p) for x = m × 2^e, and where the quotient lies between that
// integer and the next one.

enum class quotient_rest { zero, below_half, half, above_half };

struct scaled_quotient {
  std::uint64_t floor;
  quotient_rest rest;
};

// floor(|x| / 10^p) and the rest for x = m × 2^e, exactly, in 128-bit integers (m × 5^u
// and a shift for p = -u <= 0; a reciprocal of 5^p and an exact correction for p > 0).
// False where the 128-bit integers do not reach; the caller then takes the exact
// expansion. A true result is exact.
[[gnu::noinline]] bool scale_down(std::uint32_t m, int e, int p, scaled_quotient& result);

// floor(x / 10^p) and whether the rest is above one half, from the high half of one
// 64-bit product, for the common case. With m shifted up to 64 bits, its product with the
// significand of 10^-p differs from the true product by less than 2^64, so the high half
// `high` is less than 1 from the true one's. Its integer part and its side of the half
// are then certain unless a boundary (a multiple of the unit or of the half) falls on high
// or high + 1, and the rest is never 0 or exactly one half. Those rare values, exact
// decimals among them, are left to scale_down: false.
struct quotient_estimate {
  std::uint64_t floor;
  bool above_half;
};

inline bool estimate_scaled(std::uint32_t m, int e, int p, quotient_estimate& result) {
  if (p < -largest_power_of_five || p > largest_power_of_five) return false;
  const int lead = std::countl_zero(std::uint64_t{m});  // 40 or more
  const power_of_ten_entry& power = inverse_powers_of_ten[p + largest_power_of_five];
  const std::uint64_t high = high_product_24(m << (lead - 40), power.significand);
  const int fraction_bits = lead - e - power.exponent - 64;  // the quotient is high / 2^bits
  if (fraction_bits < 2 || fraction_bits > 63) return false;
  const std::uint64_t mask = (std::uint64_t{1} << fraction_bits) - 1;
  const std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);
  const std::uint64_t fraction = high & mask;
  const bool near_integer = ((fraction + 1) & mask) <= 1;
  const bool near_half = ((fraction + 1 - half) & mask) <= 1;
  if (near_integer | near_half) return false;
  result = {high >> fraction_bits, fraction >= half};
  return true;
}

// Whether rounding the quotient to the nearest integer, ties to even, goes up.
inline bool rounds_up(const scaled_quotient& s) {
  return s.rest == quotient_rest::above_half ||
         (s.rest == quotient_rest::half && (s.floor & 1) != 0);
}

}  // namespace gmimp
