// What the vector editors of E15.7 rows share (exponent_lanes_x86.cpp, in SSE2 and AVX2,
// and exponent_lanes_wasm.cpp, in WebAssembly's SIMD128): the method, the tables by the
// top nine bits of a value, and the scalar editor for the lanes they leave to it.
//
// A normal binary32 value x = m × 2^(b - 150) (b its biased exponent) has the decimal
// exponent k0 or k0 + 1, k0 = floor((b - 127) log10 2) + 1 (decimal_powers.h). Its seven
// digits are the integer nearest to Y = |x| × 10^(7 - k), k the exponent that puts Y in
// [10^6, 10^7). In binary64, per lane:
//
//   y = |x| × S, S = 10^(7 - k0) rounded to binary64;  Y < 2 × 10^7 in this frame;
//   y ≥ 10^7: the exponent is k0 + 1, and y = y × T, T = 0.1 rounded to binary64;
//   r = the integer nearest to y, ties to even; d = y − r, exactly.
//
// |x| is exact in binary64; S is within 2^-53 + 2^-63 of 10^(7 - k0) relatively, T within
// 2^-54 of 0.1, and each product is rounded once, so |y − Y| < 2^25 × 4.1 × 2^-53 < 2^-25.8
// in either frame. Where |d| <= 1/2 − 2^-24, Y lies strictly between the same two
// half-integers as y, no tie among them, and r is the correctly rounded digits: also
// where y is near an integer, and where the frame is chosen wrongly for a Y within
// 2^-25.8 of 10^7 (then the digits are 1000000 in either frame, with the same exponent).
// The other lanes go to the scalar editor: values near a rounding boundary (exact ties
// among them), r = 10^7 (rounding carried into an eighth digit), and zeros, subnormals,
// infinities and NaN, whose S is NaN. The digits become characters in 16-bit lanes, the
// sign and the exponent part come from the sign bit and a table by b. Each field is
// stored as 16 bytes, the 15 of the field and the blank that begins the next one.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "textio/decimal_powers.h"
#include "textio/field_edit.h"

namespace gmimp::exponent_lanes {

// The width of a field, for offsets in a row (and as a count of bytes, field_bytes).
constexpr std::ptrdiff_t field_width = 15;
constexpr std::size_t field_bytes = 15;

// k0 of a biased exponent, the formula of seven_digit_table.
constexpr int decimal_exponent_estimate(int biased) { return (((biased - 127) * 78913) >> 18) + 1; }

// significand × 2^exponent rounded to binary64, ties to even. REQUIRES: a significand
// of exactly 64 bits, a normal binary64 result.
constexpr double binary64_of(std::uint64_t significand, int exponent) {
  std::uint64_t top = significand >> 11;
  const std::uint64_t rest = significand & 0x7FF;
  if (rest > 0x400 || (rest == 0x400 && (top & 1) != 0)) ++top;
  exponent += 11;
  if (top == std::uint64_t{1} << 53) {
    top >>= 1;
    ++exponent;
  }
  const std::uint64_t biased = static_cast<std::uint64_t>(exponent) + 52 + 1023;
  return std::bit_cast<double>((biased << 52) | (top & ((std::uint64_t{1} << 52) - 1)));
}

// The exponent part of a field for the decimal exponent k: the sign of k and its two
// digits, then the blank that begins the next field, as the bytes of a 32-bit lane.
constexpr std::uint32_t exponent_part(int k) {
  const int magnitude = k < 0 ? -k : k;
  const std::uint32_t sign = k < 0 ? '-' : '+';
  return sign | static_cast<std::uint32_t>('0' + magnitude / 10) << 8 |
         static_cast<std::uint32_t>('0' + magnitude % 10) << 16 | std::uint32_t{' '} << 24;
}

// The tables are indexed by the top nine bits of a value, its sign and biased exponent.
constexpr int top_bits = 512;
constexpr int index_of(int biased, int sign) { return biased + 256 * sign; }

// S of the normal values; NaN for b = 0 and 255.
inline constexpr std::array<double, top_bits> scales = [] {
  std::array<double, top_bits> table{};
  table.fill(std::numeric_limits<double>::quiet_NaN());
  for (int biased = 1; biased <= 254; ++biased) {
    const int p = decimal_exponent_estimate(biased) - 7;  // S = 10^-p
    const power_of_ten_entry& power = inverse_powers_of_ten[p + largest_power_of_five];
    table[index_of(biased, 0)] = table[index_of(biased, 1)] =
        binary64_of(power.significand, power.exponent);
  }
  return table;
}();
static_assert(scales[127] == 1e6 && scales[150] == 1.0 && scales[1] == 1e44);

// The exponent parts of k0 (low half) and of k0 + 1 (high half).
inline constexpr std::array<std::uint64_t, top_bits> exponent_parts = [] {
  std::array<std::uint64_t, top_bits> table{};
  for (int biased = 1; biased <= 254; ++biased) {
    const int k0 = decimal_exponent_estimate(biased);
    table[index_of(biased, 0)] = table[index_of(biased, 1)] =
        exponent_part(k0) | std::uint64_t{exponent_part(k0 + 1)} << 32;
  }
  return table;
}();

// Y at and above which the exponent is k0 + 1; the margin that leaves a lane to the
// scalar editor, below one half; 2^52, whose sum with a binary64 number below 2^51 is
// that number rounded to an integer, held in the sum's low bits.
constexpr double ten_to_seven = 1e7;
constexpr double margin = 0x1p-24;
constexpr double two_52 = 0x1p52;

// The index of a value into the tables.
inline std::uint32_t top_bits_of(const float* value) {
  std::uint32_t bits;
  std::memcpy(&bits, value, sizeof bits);
  return bits >> 23;
}

// The fields of the lanes set in `left`, by the scalar editor.
inline void edit_left(char* out, const float* values, unsigned left) {
  while (left != 0) {
    const int i = std::countr_zero(left);
    exponent_field(out + field_width * i, static_cast<int>(field_width), 7, values[i]);
    left &= left - 1;
  }
}

// A step of `lanes` values made for fewer: the values in a whole group of their own (the
// unused lanes 1.0), the fields copied out.
template <std::size_t lanes, class Step>
[[gnu::always_inline]] inline void short_step(char* out, std::span<const float> values, Step step) {
  std::array<float, lanes> group;
  group.fill(1.0f);
  std::copy(values.begin(), values.end(), group.begin());
  std::array<char, lanes * field_bytes> fields;
  step(fields.data(), group.data());
  std::memcpy(out, fields.data(), values.size() * field_bytes);
}

}  // namespace gmimp::exponent_lanes
