// Powers of five and ten, their reciprocals and the decimal exponents of binary32 values,
// for the integer arithmetic that turns binary32 values into decimal digits. Every table
// is computed at compile time from its definition, and checks its own range there.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace gmimp {

__extension__ typedef unsigned __int128 uint128;

// Not constexpr: reaching it ends the constant evaluation of a table, so a range check
// of a table that fails stops the build, naming this function. (A throw would do the
// same, but the WebAssembly build has no exceptions.)
inline void table_range_check_failed() {}

// A range check of a table computed at compile time.
constexpr void require_in_range(bool holds) {
  if (!holds) table_range_check_failed();
}

// Number of bits of `v` (0 for 0).
constexpr int bit_length(uint128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  if (high != 0) return 64 + std::bit_width(high);
  return std::bit_width(static_cast<std::uint64_t>(v));
}

// The high 64 bits of the 128-bit product (m << 40) × s, for m < 2^24: floor(m × s / 2^24).
// Targets with 64-bit words take one 64 × 64-bit product; those with 32-bit words
// (WebAssembly) would call a library function for it, so they add two 64-bit products of
// m with the halves of s, which cannot wrap: m × s_high × 2^32 is a multiple of 2^24,
// each product is below 2^56, and the sum below 2^64.
inline std::uint64_t high_product_24(std::uint32_t m, std::uint64_t s) {
#if SIZE_MAX > UINT32_MAX
  return static_cast<std::uint64_t>((uint128{std::uint64_t{m} << 40} * s) >> 64);
#else
  const std::uint64_t low = std::uint64_t{m} * (s & 0xFFFFFFFF);
  const std::uint64_t high = std::uint64_t{m} * (s >> 32);
  return (high << 8) + (low >> 24);
#endif
}

// 5^i for i = 0 .. largest_power_of_five; every entry stays below 2^126, so that a sum
// of two products below 2^126 cannot wrap.
inline constexpr int largest_power_of_five = 54;

inline constexpr std::array<uint128, largest_power_of_five + 1> powers_of_five = [] {
  std::array<uint128, largest_power_of_five + 1> table{};
  uint128 p = 1;
  for (auto& entry : table) {
    entry = p;
    p *= 5;
  }
  return table;
}();
static_assert(bit_length(powers_of_five[largest_power_of_five]) <= 126);

// 10^i for i = 0 .. 19, every power of ten that fits in 64 bits.
inline constexpr std::array<std::uint64_t, 20> powers_of_ten = [] {
  std::array<std::uint64_t, 20> table{};
  std::uint64_t p = 1;
  for (auto& entry : table) {
    entry = p;
    p *= 10;
  }
  return table;
}();

// For 1 <= p <= largest_power_of_five: reciprocal_of_five[p] = ceil(2^s / 5^p) with
// s = reciprocal_shift[p] = bit_length(5^p) + 63, a 64-bit number of exactly 64 bits.
// Multiplying by it and shifting right by s divides by 5^p with a relative error below
// 2^-63, always upwards.
inline constexpr std::array<int, largest_power_of_five + 1> reciprocal_shift = [] {
  std::array<int, largest_power_of_five + 1> table{};
  for (int p = 1; p <= largest_power_of_five; ++p) table[p] = bit_length(powers_of_five[p]) + 63;
  return table;
}();

inline constexpr std::array<std::uint64_t, largest_power_of_five + 1> reciprocal_of_five = [] {
  std::array<std::uint64_t, largest_power_of_five + 1> table{};
  for (int p = 1; p <= largest_power_of_five; ++p) {
    // Long division of 2^s by 5^p, one bit at a time; the remainder stays below 5^p, so
    // doubling it stays below 2^127.
    const uint128 divisor = powers_of_five[p];
    uint128 remainder = 1;
    uint128 quotient = 0;
    for (int bit = 0; bit < reciprocal_shift[p]; ++bit) {
      remainder <<= 1;
      quotient <<= 1;
      if (remainder >= divisor) {
        remainder -= divisor;
        quotient |= 1;
      }
    }
    if (remainder != 0) ++quotient;
    table[p] = static_cast<std::uint64_t>(quotient);
    // The quotient lies strictly between 2^63 and 2^64; rounding up must not reach 2^64.
    require_in_range((quotient >> 63) == 1);
  }
  return table;
}();

// 10^-p ≈ significand × 2^exponent for -largest_power_of_five <= p <= largest_power_of_five,
// with a significand of exactly 64 bits that differs from the true one by less than 1:
// exact for p <= 0 while 5^-p has at most 64 bits, rounded up otherwise.
struct power_of_ten_entry {
  std::uint64_t significand;
  int exponent;
};

using power_of_ten_table = std::array<power_of_ten_entry, 2 * largest_power_of_five + 1>;

inline constexpr power_of_ten_table inverse_powers_of_ten = [] {
  power_of_ten_table table{};
  for (int p = -largest_power_of_five; p <= largest_power_of_five; ++p) {
    power_of_ten_entry& entry = table[p + largest_power_of_five];
    if (p > 0) {
      // 10^-p = 2^-p × 5^-p = 2^-p × reciprocal_of_five[p] × 2^-reciprocal_shift[p].
      entry = {reciprocal_of_five[p], -p - reciprocal_shift[p]};
      continue;
    }
    // 10^u = 5^u × 2^u, 5^u cut to its leading 64 bits and rounded up.
    const int u = -p;
    const uint128 five = powers_of_five[u];
    const int bits = bit_length(five);
    if (bits <= 64) {
      entry = {static_cast<std::uint64_t>(five << (64 - bits)), u + bits - 64};
    } else {
      const int drop = bits - 64;
      uint128 top = five >> drop;
      if ((top << drop) != five) ++top;
      require_in_range((top >> 64) == 0);  // rounding up left 64 bits
      entry = {static_cast<std::uint64_t>(top), u + drop};
    }
  }
  return table;
}();

// Seven significant digits (E15.7) of a normal binary32 value m × 2^(biased - 150), m of
// 24 bits, by its biased exponent. With k0 = floor(log10 2^(biased-127)) + 1, so that
// 10^(k0-1) <= 2^(biased-127) < 10^k0, the value's decimal exponent is k0, or k0 + 1
// from m = threshold on (the smallest m reaching 10^k0; 2^24 when none does). For each of
// the two candidates k: the significand of 10^-(k-7) and the number of fraction bits left
// in the high half of (m << 40) × significand.
struct seven_digit_entry {
  std::uint32_t threshold;
  std::int8_t k[2];
  std::uint8_t fraction_bits[2];
  std::uint64_t significand[2];
};

inline constexpr std::array<seven_digit_entry, 256> seven_digit_table = [] {
  std::array<seven_digit_entry, 256> table{};
  for (int biased = 1; biased <= 254; ++biased) {
    seven_digit_entry& entry = table[biased];
    const int k0 = (((biased - 127) * 78913) >> 18) + 1;
    // ceil(10^k0 / 2^(biased - 150)), exactly.
    uint128 threshold = 0;
    if (k0 >= 39) {
      threshold = uint128{1} << 24;  // 10^39 is beyond every binary32 value
    } else if (k0 >= 0) {
      uint128 power = 1;
      for (int i = 0; i < k0; ++i) power *= 10;
      const int shift = biased - 150;
      threshold = shift <= 0 ? power << -shift : (power + (uint128{1} << shift) - 1) >> shift;
    } else {
      // 10^k0 × 2^(150 - biased) = 2^(150 - biased + k0) / 5^-k0.
      const uint128 five = powers_of_five[-k0];
      const uint128 numerator = uint128{1} << (150 - biased + k0);
      threshold = (numerator + five - 1) / five;
    }
    if (threshold > (uint128{1} << 24)) threshold = uint128{1} << 24;
    require_in_range(threshold > (uint128{1} << 23));  // the decimal exponent estimate
    entry.threshold = static_cast<std::uint32_t>(threshold);
    for (int j = 0; j < 2; ++j) {
      const int k = k0 + j;
      const int p = k - 7;
      const power_of_ten_entry& power = inverse_powers_of_ten[p + largest_power_of_five];
      const int bits = 126 - biased - power.exponent;
      require_in_range(bits >= 30 && bits <= 63);  // the fraction bits
      entry.k[j] = static_cast<std::int8_t>(k);
      entry.fraction_bits[j] = static_cast<std::uint8_t>(bits);
      entry.significand[j] = power.significand;
    }
  }
  return table;
}();

}  // namespace gmimp
