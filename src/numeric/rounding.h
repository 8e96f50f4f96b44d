// The one rounding from binary64 to binary32 that every elementary function ends with:
// the test for a value too near a rounding boundary to be rounded with certainty, the
// lookup of such arguments in a table of hard cases, and the flush of tiny results.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>

namespace gmimp::elementary::detail {

// An argument whose result the binary64 evaluation cannot round with certainty, and the
// correctly rounded binary32 result, both as bits.
struct HardCase {
  std::uint32_t argument;
  std::uint32_t result;
};

// Whether y lies within `ulps` binary64 ulps of a point halfway between two binary32
// numbers of its binade. Those points are the binary64 numbers whose low 29 significand
// bits are 1 followed by 28 zeros; a binary32 number itself (low bits 0) is far from one.
// The point 2^-126 less half a binary32 ulp, where the flush to zero begins, is one too.
inline bool near_rounding_boundary(double y, std::uint64_t ulps) {
  constexpr std::uint64_t low_bits = (std::uint64_t{1} << 29) - 1;
  constexpr std::uint64_t halfway = std::uint64_t{1} << 28;
  return ((std::bit_cast<std::uint64_t>(y) - halfway + ulps) & low_bits) <= 2 * ulps;
}

// The result of `argument` in a table sorted by argument, if the table holds it.
inline bool find_hard_case(std::span<const HardCase> table, std::uint32_t argument, float& result) {
  const auto at = std::lower_bound(
      table.begin(), table.end(), argument,
      [](const HardCase& entry, std::uint32_t value) { return entry.argument < value; });
  if (at == table.end() || at->argument != argument) return false;
  result = std::bit_cast<float>(at->result);
  return true;
}

// y rounded to binary32, for |y| from 2^-126 to the largest binary32 number: the
// conversion then neither underflows nor overflows, so the flush-to-zero mode is moot.
inline float to_binary32(double y) { return static_cast<float>(y); }

// A positive y rounded to binary32 where it may be too large: from the largest binary32
// number plus half its ulp up, the result is +inf (the tie there goes to the even 2^128).
inline float to_binary32_overflowing(double y) {
  if (y >= 0x1p128 - 0x1p103) return std::numeric_limits<float>::infinity();
  return to_binary32(y);
}

// A positive y rounded to binary32 with the flush to zero: a y below 2^-126 less half a
// binary32 ulp gives +0, one from there up to 2^-126 rounds up to 2^-126 (compared in
// binary64, whose numbers there are normal), so no subnormal binary32 is ever formed.
inline float to_binary32_flushed(double y) {
  if (y >= 0x1p-126) return to_binary32(y);
  return y >= 0x1p-126 - 0x1p-151 ? 0x1p-126f : 0.0f;
}

// y rounded to binary32 by `convert` as the function of argument bits `x`, which is one
// of the hard cases when y lies within `error_ulps` of a boundary.
template <float (*convert)(double)>
inline float rounded_by(double y, std::uint32_t x, std::span<const HardCase> hard_cases,
                        int error_ulps) {
  float result;
  if (near_rounding_boundary(y, static_cast<std::uint64_t>(error_ulps)) &&
      find_hard_case(hard_cases, x, result)) [[unlikely]]
    return result;
  return convert(y);
}

// For results from 2^-126 to the largest binary32 number.
inline float rounded(double y, std::uint32_t x, std::span<const HardCase> hard_cases,
                     int error_ulps) {
  return rounded_by<to_binary32>(y, x, hard_cases, error_ulps);
}

// For positive results that may lie beyond the largest binary32 number.
inline float rounded_overflowing(double y, std::uint32_t x, std::span<const HardCase> hard_cases,
                                 int error_ulps) {
  return rounded_by<to_binary32_overflowing>(y, x, hard_cases, error_ulps);
}

// For positive results that may lie below 2^-126.
inline float rounded_flushed(double y, std::uint32_t x, std::span<const HardCase> hard_cases,
                             int error_ulps) {
  return rounded_by<to_binary32_flushed>(y, x, hard_cases, error_ulps);
}

}  // namespace gmimp::elementary::detail
