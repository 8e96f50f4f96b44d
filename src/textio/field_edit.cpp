#include "textio/field_edit.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/decimal_powers.h"
#include "textio/decimal_scaling.h"
#include "textio/exact_decimal.h"

namespace gmimp {
namespace {

// ---------------------------------------------------------------------------------------
// Digits.

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The last `count` decimal digits of `v`, zero-padded, ending just before `end`.
void put_digits(char* end, std::uint64_t v, int count) {
  while (count >= 2) {
    end -= 2;
    std::memcpy(end, digit_pairs + 2 * (v % 100), 2);
    v /= 100;
    count -= 2;
  }
  if (count != 0) *--end = static_cast<char>('0' + v % 10);
}

// Number of decimal digits of v (1 for 0): from the bit length, 1233 / 4096 standing for
// log10(2), corrected by one comparison.
int decimal_length(std::uint64_t v) {
  const int estimate = (std::bit_width(v | 1) * 1233) >> 12;  // digits - 1 or digits
  return estimate + (estimate < 20 && v >= powers_of_ten[estimate] ? 1 : 0);
}

void fill(char* out, int count, char c) {
  if (count > 0) std::memset(out, c, static_cast<std::size_t>(count));
}

void asterisks(char* out, int w) { fill(out, w, '*'); }

void right_justified(char* out, int w, std::string_view text) {
  fill(out, w - static_cast<int>(text.size()), ' ');
  std::memcpy(out + w - static_cast<int>(text.size()), text.data(), text.size());
}

// Infinity and NaN, by the room the field has.
[[gnu::noinline]] void special_value(char* out, int w, const binary32& x) {
  if (x.kind == value_kind::nan) {
    if (w < 3) return asterisks(out, w);
    return right_justified(out, w, "NaN");
  }
  const int minus = x.negative ? 1 : 0;
  if (w >= 8 + minus) return right_justified(out, w, x.negative ? "-Infinity" : "Infinity");
  if (w >= 3 + minus) return right_justified(out, w, x.negative ? "-Inf" : "Inf");
  asterisks(out, w);
}

// ---------------------------------------------------------------------------------------
// Layouts. A rounded value arrives as the digit string digits[0 .. count) followed by
// `zeros` zeros; a count of 0 is the value 0.

char digit_at(const char* digits, int count, int i) { return i < count ? digits[i] : '0'; }

// Fw.d of the integer r = |x| × 10^d, rounded.
void fixed_layout(char* out, int w, int d, bool minus, const char* digits, int count, int zeros) {
  const int length = count == 0 ? 0 : count + zeros;
  const int integer_digits = length > d ? length - d : 0;
  int needed = (minus ? 1 : 0) + integer_digits + 1 + d;
  const bool zero_needed = integer_digits == 0 && d == 0;
  if (zero_needed) ++needed;
  if (needed > w) return asterisks(out, w);
  const bool leading_zero = zero_needed || (integer_digits == 0 && needed < w);

  char* p = out + (w - needed - (leading_zero && !zero_needed ? 1 : 0));
  fill(out, static_cast<int>(p - out), ' ');
  if (minus) *p++ = '-';
  if (leading_zero) *p++ = '0';
  for (int i = 0; i < integer_digits; ++i) *p++ = digit_at(digits, count, i);
  *p++ = '.';
  // The fraction is the last d digits of r, with zeros in front when r is shorter.
  const int first = length - d;
  for (int i = first; i < length; ++i) *p++ = i < 0 ? '0' : digit_at(digits, count, i);
}

// Fw.d of r = |x| × 10^d, rounded, for r < 2^64 and d <= 19 (REQUIRED): the digits of r, padded
// with zeros to d, are written right-aligned in a buffer and copied out in two pieces.
void fixed_layout_integer(char* out, int w, int d, bool minus, std::uint64_t r) {
  const int length = r == 0 ? 0 : decimal_length(r);
  const int integer_digits = length > d ? length - d : 0;
  int needed = (minus ? 1 : 0) + integer_digits + 1 + d;
  const bool zero_needed = integer_digits == 0 && d == 0;
  if (zero_needed) ++needed;
  if (needed > w) return asterisks(out, w);
  const bool leading_zero = zero_needed || (integer_digits == 0 && needed < w);

  char digits[20];
  char* const end = digits + 20;
  put_digits(end, r, integer_digits + d);
  char* p = out + (w - needed - (leading_zero && !zero_needed ? 1 : 0));
  fill(out, static_cast<int>(p - out), ' ');
  if (minus) *p++ = '-';
  if (leading_zero) *p++ = '0';
  std::memcpy(p, end - d - integer_digits, static_cast<std::size_t>(integer_digits));
  p += integer_digits;
  *p++ = '.';
  std::memcpy(p, end - d, static_cast<std::size_t>(d));
}

// Ew.d of 0.D × 10^k, D the d digits digits[0 .. count) and zeros after them.
void exponent_layout(char* out, int w, int d, bool minus, const char* digits, int count, int k) {
  const int magnitude = k < 0 ? -k : k;
  const int needed = (minus ? 1 : 0) + 1 + d + 4;
  if (needed > w || magnitude > 999) return asterisks(out, w);
  const bool leading_zero = needed < w;
  char* p = out + (w - needed - (leading_zero ? 1 : 0));
  fill(out, static_cast<int>(p - out), ' ');
  if (minus) *p++ = '-';
  if (leading_zero) *p++ = '0';
  *p++ = '.';
  if (count > 0) std::memcpy(p, digits, static_cast<std::size_t>(count));
  fill(p + count, d - count, '0');
  p += d;
  const char sign = k < 0 ? '-' : '+';
  if (magnitude <= 99) {
    p[0] = 'E';
    p[1] = sign;
    std::memcpy(p + 2, digit_pairs + std::ptrdiff_t{2} * magnitude, 2);
  } else {
    // Three exponent digits take the place of the letter.
    p[0] = sign;
    p[1] = static_cast<char>('0' + magnitude / 100);
    std::memcpy(p + 2, digit_pairs + std::ptrdiff_t{2} * (magnitude % 100), 2);
  }
}

// The eight decimal digits of n < 10^8 as ASCII, the first digit in the lowest byte:
// four lanes of two digits, then eight lanes of one, split with multiplications that
// stand for exact divisions by 100 and by 10 in this range.
std::uint64_t eight_digits(std::uint32_t n) {
  const std::uint64_t pairs_of_pairs = (n / 10000) | (std::uint64_t{n % 10000} << 32);
  const std::uint64_t hundreds = ((pairs_of_pairs * 5243) >> 19) & 0x0000007F0000007F;
  const std::uint64_t pairs = hundreds | ((pairs_of_pairs - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
  return (tens | ((pairs - tens * 10) << 8)) + 0x3030303030303030;
}

template <class T>
void store(char* out, T bytes) {
  std::memcpy(out, &bytes, sizeof bytes);
}

// E15.7, the field of every result value, written without branches: blank, sign or
// blank, 0, point, seven digits, E, sign, two digits. REQUIRES: |k| <= 99.
[[gnu::always_inline]] inline void exponent_15_7_layout(char* out, bool minus, std::uint64_t digits,
                                                        int k) {
  if constexpr (std::endian::native == std::endian::little) {
    store(out, minus ? std::uint32_t{0x2E302D20} : std::uint32_t{0x2E302020});  // " -0." "  0."
    // Eight digits of a 7-digit number begin with 0: drop it, and put E in its place.
    store(out + 4,
          (eight_digits(static_cast<std::uint32_t>(digits)) >> 8) | (std::uint64_t{'E'} << 56));
  } else {
    // A field, not a C string: no terminating NUL.
    std::memcpy(out, minus ? " -0." : "  0.", 4);  // NOLINT(bugprone-not-null-terminated-result)
    put_digits(out + 11, digits, 7);
    out[11] = 'E';
  }
  out[12] = k < 0 ? '-' : '+';
  std::memcpy(out + 13, digit_pairs + std::ptrdiff_t{2} * (k < 0 ? -k : k), 2);
}

// ---------------------------------------------------------------------------------------
// Rounding to the digits a field shows.

// |x| rounded to d significant digits as an integer in [10^(d-1), 10^d), and the decimal
// exponent k with |x| ≈ 0.digits × 10^k, from k0 with 10^(k0-1) <= |x| < 10^(k0+1) and
// the exact quotient x / 10^(k0-d). False where the integers do not reach.
[[gnu::noinline]] bool significant_exact(std::uint32_t m, int e, int d, int k0,
                                         std::uint64_t& digits, int& k) {
  scaled_quotient s;
  if (!scale_down(m, e, k0 - d, s)) return false;
  if (s.floor < powers_of_ten[d - 1] || s.floor >= powers_of_ten[d + 1]) return false;  // guard
  k = k0;
  if (s.floor >= powers_of_ten[d]) {
    // One digit too many: drop it, exactly, into the rest.
    const int dropped = static_cast<int>(s.floor % 10);
    const bool exact = s.rest == quotient_rest::zero;
    s.floor /= 10;
    if (dropped < 5) {
      s.rest = dropped == 0 && exact ? quotient_rest::zero : quotient_rest::below_half;
    } else if (dropped == 5) {
      s.rest = exact ? quotient_rest::half : quotient_rest::above_half;
    } else {
      s.rest = quotient_rest::above_half;
    }
    k = k0 + 1;
  }
  digits = s.floor + (rounds_up(s) ? 1 : 0);
  if (digits == powers_of_ten[d]) {
    digits = powers_of_ten[d - 1];
    ++k;
  }
  return true;
}

// The same, from the estimate where it is certain. Written without branches on the
// value: random values would mispredict them.
inline bool significant_fast(std::uint32_t m, int e, int d, std::uint64_t& digits, int& k) {
  if (d > 17) return false;
  // 2^(b-1) <= x < 2^b gives 10^(k-1) <= x < 10^k for k = k0 or k0 + 1; 78913 / 2^18 is
  // log10(2) to well within what this range of b needs.
  const int b = bit_length(m) + e;
  const int k0 = (((b - 1) * 78913) >> 18) + 1;
  quotient_estimate s;
  if (!estimate_scaled(m, e, k0 - d, s)) return significant_exact(m, e, d, k0, digits, k);
  if (s.floor < powers_of_ten[d - 1] || s.floor >= powers_of_ten[d + 1]) return false;  // guard
  // With k = k0 + 1 the quotient has one digit too many. The rest is never 0 or one
  // half here, so dropping that digit rounds up exactly when it is 5 or more.
  const bool over = s.floor >= powers_of_ten[d];
  const std::uint64_t kept = over ? (s.floor + 5) / 10 : s.floor + (s.above_half ? 1 : 0);
  k = k0 + (over ? 1 : 0);
  digits = kept;
  if (kept == powers_of_ten[d]) {
    digits = powers_of_ten[d - 1];
    ++k;
  }
  return true;
}

// E15.7 of a normal value, the field of every result value: the decimal exponent from
// the table, one product, the margin check, and no branch on the value but the rare
// fallback. False for the values it leaves to the general path.
inline bool exponent_15_7(char* out, std::uint32_t bits) {
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  if (biased - 1 >= 254) return false;  // zero, subnormal, infinity, NaN
  const std::uint32_t m = (bits & 0x7FFFFF) | 0x800000;
  const seven_digit_entry& entry = seven_digit_table[biased];
  const int j = m >= entry.threshold ? 1 : 0;
  const int fraction_bits = entry.fraction_bits[j];
  const std::uint64_t high = high_product_24(m, entry.significand[j]);
  const std::uint64_t mask = (std::uint64_t{1} << fraction_bits) - 1;
  const std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);
  const std::uint64_t fraction = high & mask;
  const std::uint64_t floor = high >> fraction_bits;
  const bool near_integer = ((fraction + 1) & mask) <= 1;
  const bool near_half = ((fraction + 1 - half) & mask) <= 1;
  // The range check never fails while the table holds; kept as a guard.
  if (near_integer | near_half | (floor - 1000000 >= 9000000)) return false;
  // The top fraction bit is the rounding: fraction >= half, as arithmetic rather than
  // a comparison the compiler would turn into a branch.
  std::uint64_t digits = floor + (fraction >> (fraction_bits - 1));
  int k = static_cast<int>(entry.k[j]);
  const bool carried = digits == 10000000;
  digits = carried ? 1000000 : digits;
  k += carried ? 1 : 0;
  exponent_15_7_layout(out, (bits >> 31) != 0, digits, k);
  return true;
}

[[gnu::noinline]] void exponent_exact(char* out, int w, int d, const binary32& x) {
  const exact_decimal value = exact_expansion(x.m, x.e);
  const rounded_decimal r = round_expansion(value, d);
  // A carry gives 10^d: the digits 1 0 ... 0 one place higher.
  const int count = r.count < d ? r.count : d;
  exponent_layout(out, w, d, x.negative, r.digits, count, value.point + (r.carried ? 1 : 0));
}

[[gnu::noinline]] void fixed_exact(char* out, int w, int d, const binary32& x) {
  const exact_decimal value = exact_expansion(x.m, x.e);
  const rounded_decimal r = round_expansion(value, value.point + d);
  fixed_layout(out, w, d, x.negative, r.digits, r.count, r.zeros);
}

}  // namespace

void fixed_field(char* out, int w, int d, float x) {
  if (w <= 0) return;
  if (d < 0) d = 0;
  const binary32 v = decompose(x);
  if (v.kind == value_kind::zero) return fixed_layout(out, w, d, false, nullptr, 0, 0);
  if (v.kind != value_kind::finite) return special_value(out, w, v);
  if (d <= 19) {
    // r = round(|x| × 10^d) in 64 bits, or at least 20 digits and the point.
    quotient_estimate guess;
    if (estimate_scaled(v.m, v.e, -d, guess)) {
      return fixed_layout_integer(out, w, d, v.negative, guess.floor + (guess.above_half ? 1 : 0));
    }
    scaled_quotient s;
    if (scale_down(v.m, v.e, -d, s) && s.floor != UINT64_MAX) {
      return fixed_layout_integer(out, w, d, v.negative, s.floor + (rounds_up(s) ? 1 : 0));
    }
    if (w <= 20) return asterisks(out, w);
  }
  fixed_exact(out, w, d, v);
}

namespace {

[[gnu::noinline]] void exponent_general(char* out, int w, int d, float x) {
  if (w <= 0) return;
  if (d < 1) d = 1;
  const binary32 v = decompose(x);
  if (v.kind == value_kind::finite) {
    std::uint64_t r;
    int k;
    if (significant_fast(v.m, v.e, d, r, k)) {
      if (w == 15 && d == 7) return exponent_15_7_layout(out, v.negative, r, k);
      char digits[17];
      put_digits(digits + d, r, d);
      return exponent_layout(out, w, d, v.negative, digits, d, k);
    }
    return exponent_exact(out, w, d, v);
  }
  if (v.kind == value_kind::zero) return exponent_layout(out, w, d, false, nullptr, 0, 0);
  special_value(out, w, v);
}

}  // namespace

void exponent_field(char* out, int w, int d, float x) {
  if (w == 15 && d == 7 && exponent_15_7(out, std::bit_cast<std::uint32_t>(x))) return;
  exponent_general(out, w, d, x);
}

void text_field(char* out, int w, std::string_view text) {
  if (w <= 0) return;
  const std::size_t width = static_cast<std::size_t>(w);
  if (text.size() >= width) {
    std::memcpy(out, text.data(), width);
    return;
  }
  const std::size_t blanks = width - text.size();
  std::memset(out, ' ', blanks);
  if (!text.empty()) std::memcpy(out + blanks, text.data(), text.size());
}

}  // namespace gmimp
