#include "textio/field_edit.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "textio/decimal_powers.h"
#include "textio/exact_decimal.h"

namespace gmimp {
namespace {

// ---------------------------------------------------------------------------------------
// The binary value.

enum class value_kind { zero, finite, infinity, nan };

struct binary32 {
  value_kind kind;
  bool negative;    // the sign bit
  std::uint32_t m;  // finite: 1 <= m < 2^24
  int e;            // finite: the value is m × 2^e
};

binary32 decompose(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (biased == 0xFF) return {fraction == 0 ? value_kind::infinity : value_kind::nan, negative, 0, 0};
  if (biased == 0) {
    if (fraction == 0) return {value_kind::zero, negative, 0, 0};
    return {value_kind::finite, negative, fraction, -149};  // subnormal
  }
  return {value_kind::finite, negative, fraction | 0x800000, biased - 150};
}

// ---------------------------------------------------------------------------------------
// Fast exact scaling: floor(x / 10^p) for x = m × 2^e, and where the quotient lies
// between that integer and the next one.

enum class tail { zero, below_half, half, above_half };

struct scaled {
  std::uint64_t floor;
  tail rest;
};

tail compare_with_half(uint128 remainder, uint128 divisor) {
  if (remainder == 0) return tail::zero;
  const uint128 twice = remainder << 1;  // remainder < divisor <= 2^127
  if (twice < divisor) return tail::below_half;
  return twice == divisor ? tail::half : tail::above_half;
}

// False where the 128-bit integers do not reach; the caller then takes the exact
// expansion. A true result is exact.
bool scale_down(std::uint32_t m, int e, int p, scaled& result) {
  if (p <= 0) {
    // x × 10^u = m × 5^u × 2^(e+u): a product and a shift.
    const int u = -p;
    if (u > 44) return false;  // m × 5^u must stay below 2^127
    const uint128 n = uint128{m} * powers_of_five[u];
    const int shift = e + u;
    if (shift >= 0) {
      if (shift >= 64 || (n >> (64 - shift)) != 0) return false;
      result = {static_cast<std::uint64_t>(n << shift), tail::zero};
      return true;
    }
    const int drop = -shift;
    if (drop >= 128) {
      result = {0, tail::below_half};  // n < 2^127 <= half of 2^drop
      return true;
    }
    const uint128 quotient = n >> drop;
    if ((quotient >> 64) != 0) return false;
    const uint128 remainder = n - (quotient << drop);
    result = {static_cast<std::uint64_t>(quotient),
              compare_with_half(remainder, uint128{1} << drop)};
    return true;
  }

  // x / 10^p = m × 2^(e-p) / 5^p.
  if (p > largest_power_of_five) return false;
  const uint128 five = powers_of_five[p];
  const int g = e - p;
  if (g >= 0) {
    if (bit_length(m) + g > 126) return false;
    const uint128 n = uint128{m} << g;
    // The rounded-up reciprocal gives the quotient or one more, as long as the
    // quotient stays below 2^60; the exact product with 5^p then settles it.
    const int shift = reciprocal_shift[p] - g;
    if (shift < 0) return false;
    const uint128 product = uint128{m} * reciprocal_of_five[p];
    uint128 quotient = shift >= 128 ? 0 : product >> shift;
    if ((quotient >> 60) != 0) return false;
    uint128 back = quotient * five;
    if (back > n) {
      --quotient;
      back -= five;
    }
    result = {static_cast<std::uint64_t>(quotient), compare_with_half(n - back, five)};
    return true;
  }
  // A value below 5^p × 2^(p-e): a small quotient of m by 5^p × 2^-g.
  const int t = -g;
  if (bit_length(five) + t > 126) {
    result = {0, tail::below_half};  // m < 2^24, far below half the divisor
    return true;
  }
  const uint128 divisor = five << t;
  if (divisor > m) {
    result = {0, compare_with_half(m, divisor)};
    return true;
  }
  const std::uint64_t small = static_cast<std::uint64_t>(divisor);
  result = {m / small, compare_with_half(m % small, small)};
  return true;
}

// The same from one 64-bit product with 10^-p, for the common case. The product
// m × significand differs from the true m × 10^-p × 2^-exponent by less than m, so its
// integer part and its side of the half are certain unless its fraction lies within m of
// 0 or of 1/2. Those rare values, exact decimals among them, go to scale_down.
bool scale(std::uint32_t m, int e, int p, scaled& result) {
  if (p >= -largest_power_of_five && p <= largest_power_of_five) {
    const power_of_ten_entry& power = inverse_powers_of_ten[p + largest_power_of_five];
    const uint128 product = uint128{m} * power.significand;
    const int t = -(e + power.exponent);  // the quotient is product / 2^t
    if (t >= 2 && t <= 127) {
      const uint128 one = uint128{1} << t;
      const uint128 mask = one - 1;
      const uint128 half = one >> 1;
      const uint128 fraction = product & mask;
      const uint128 margin = m;
      const bool near_integer = ((fraction + margin) & mask) <= 2 * margin;
      const bool near_half = ((fraction + margin + half) & mask) <= 2 * margin;
      const uint128 integer = product >> t;
      if (!(near_integer | near_half) && (integer >> 64) == 0) {
        result = {static_cast<std::uint64_t>(integer),
                  fraction < half ? tail::below_half : tail::above_half};
        return true;
      }
    }
  }
  return scale_down(m, e, p, result);
}

bool rounds_up(const scaled& s) {
  return s.rest == tail::above_half || (s.rest == tail::half && (s.floor & 1) != 0);
}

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

int decimal_length(std::uint64_t v) {
  int n = 1;
  while (n < 20 && v >= powers_of_ten[n]) ++n;
  return n;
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
void special_value(char* out, int w, const binary32& x) {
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
void fixed_layout(char* out, int w, int d, bool minus, const char* digits, int count,
                  int zeros) {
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

// Ew.d of 0.D × 10^k, D the d digits digits[0 .. count) and zeros after them.
void exponent_layout(char* out, int w, int d, bool minus, const char* digits, int count,
                     int k) {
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
    std::memcpy(p + 2, digit_pairs + 2 * magnitude, 2);
  } else {
    // Three exponent digits take the place of the letter.
    p[0] = sign;
    p[1] = static_cast<char>('0' + magnitude / 100);
    std::memcpy(p + 2, digit_pairs + 2 * (magnitude % 100), 2);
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
void exponent_15_7_layout(char* out, bool minus, std::uint64_t digits, int k) {
  if constexpr (std::endian::native == std::endian::little) {
    store(out, minus ? std::uint32_t{0x2E302D20} : std::uint32_t{0x2E302020});  // " -0." "  0."
    // Eight digits of a 7-digit number begin with 0: drop it, and put E in its place.
    store(out + 4, (eight_digits(static_cast<std::uint32_t>(digits)) >> 8) |
                       (std::uint64_t{'E'} << 56));
  } else {
    std::memcpy(out, minus ? " -0." : "  0.", 4);
    put_digits(out + 11, digits, 7);
    out[11] = 'E';
  }
  out[12] = k < 0 ? '-' : '+';
  std::memcpy(out + 13, digit_pairs + 2 * (k < 0 ? -k : k), 2);
}

// ---------------------------------------------------------------------------------------
// Rounding to the digits a field shows.

// |x| rounded to d significant digits as an integer in [10^(d-1), 10^d), and the decimal
// exponent k with |x| ≈ 0.digits × 10^k. False where the fast integers do not reach.
bool significant_fast(std::uint32_t m, int e, int d, std::uint64_t& digits, int& k) {
  if (d > 17) return false;
  // 2^(b-1) <= x < 2^b gives 10^(k-1) <= x < 10^k for k = k0 or k0 + 1; 78913 / 2^18 is
  // log10(2) to well within what this range of b needs.
  const int b = bit_length(m) + e;
  const int k0 = (((b - 1) * 78913) >> 18) + 1;
  scaled s;
  if (!scale(m, e, k0 - d, s)) return false;
  // Never taken while the estimate of k0 holds; kept as a guard.
  if (s.floor < powers_of_ten[d - 1] || s.floor >= powers_of_ten[d + 1]) return false;

  // With k = k0 + 1 the quotient has one digit too many: drop it, exactly, into the
  // rounding decision. Written without branches: random values would mispredict them.
  const bool over = s.floor >= powers_of_ten[d];
  const std::uint64_t tenth = s.floor / 10;
  const int dropped = static_cast<int>(s.floor - tenth * 10);
  const bool up_over =
      dropped > 5 || (dropped == 5 && (s.rest != tail::zero || (tenth & 1) != 0));
  const std::uint64_t kept = over ? tenth : s.floor;
  const bool up = over ? up_over : rounds_up(s);
  digits = kept + (up ? 1 : 0);
  k = k0 + (over ? 1 : 0);
  if (digits == powers_of_ten[d]) {
    digits = powers_of_ten[d - 1];
    ++k;
  }
  return true;
}

void exponent_exact(char* out, int w, int d, const binary32& x) {
  const exact_decimal value = exact_expansion(x.m, x.e);
  const rounded_decimal r = round_expansion(value, d);
  // A carry gives 10^d: the digits 1 0 ... 0 one place higher.
  const int count = r.count < d ? r.count : d;
  exponent_layout(out, w, d, x.negative, r.digits, count, value.point + (r.carried ? 1 : 0));
}

void fixed_exact(char* out, int w, int d, const binary32& x) {
  const exact_decimal value = exact_expansion(x.m, x.e);
  const rounded_decimal r = round_expansion(value, value.point + d);
  fixed_layout(out, w, d, x.negative, r.digits, r.count, r.zeros);
}

}  // namespace

void fixed_field(char* out, int w, int d, float x) {
  if (w <= 0) return;
  if (d < 0) d = 0;
  const binary32 v = decompose(x);
  if (v.kind == value_kind::finite) {
    scaled s;
    if (d <= 44 && scale(v.m, v.e, -d, s) && s.floor != UINT64_MAX) {
      const std::uint64_t r = s.floor + (rounds_up(s) ? 1 : 0);
      char digits[20];
      const int count = r == 0 ? 0 : decimal_length(r);
      put_digits(digits + count, r, count);
      return fixed_layout(out, w, d, v.negative, digits, count, 0);
    }
    // Not in 64 bits: at least 20 digits and the point, more than a narrow field holds.
    if (w <= 20) return asterisks(out, w);
    return fixed_exact(out, w, d, v);
  }
  if (v.kind == value_kind::zero) return fixed_layout(out, w, d, false, nullptr, 0, 0);
  special_value(out, w, v);
}

void exponent_field(char* out, int w, int d, float x) {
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
