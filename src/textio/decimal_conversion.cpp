#include "textio/decimal_conversion.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>

#include "textio/natural_number.h"

namespace gmimp {
namespace {

// A binary format: a finite number is M × 2^E with M < 2^precision and E from
// smallest_exponent (the subnormals' E) to largest_exponent; bits = ((E -
// smallest_exponent) << (precision - 1)) + M for a normal M (2^(precision-1) <= M) and
// for a subnormal one alike, and a carry of M into 2^precision moves into the exponent.
template <class Real>
struct Format;

template <>
struct Format<float> {
  using Bits = std::uint32_t;
  static constexpr int precision = 24;
  static constexpr int smallest_exponent = -149;
  static constexpr Bits infinity_bits = 0x7F800000;
  // Decimal exponents of a leading digit beyond which the number rounds to infinity
  // (10^39 exceeds the largest binary32 number) or to zero (10^-46 is below half the
  // smallest subnormal, 2^-150 ≈ 7.0e-46).
  static constexpr std::int64_t largest_lead = 38;
  static constexpr std::int64_t smallest_lead = -46;
  // Integers below 2^24 and 10^0 .. 10^10 are exact binary32 numbers.
  static constexpr int largest_exact_power = 10;
};

template <>
struct Format<double> {
  using Bits = std::uint64_t;
  static constexpr int precision = 53;
  static constexpr int smallest_exponent = -1074;
  static constexpr Bits infinity_bits = 0x7FF0000000000000;
  // 10^309 exceeds the largest binary64 number; 10^-325 is below 2^-1075 ≈ 2.5e-324.
  static constexpr std::int64_t largest_lead = 308;
  static constexpr std::int64_t smallest_lead = -325 + 1;
  // Integers below 2^53 and 10^0 .. 10^22 are exact binary64 numbers.
  static constexpr int largest_exact_power = 22;
};

// Every midpoint between two neighbouring binary64 numbers (and so every binary32 one)
// has at most 768 significant digits. Digits beyond the first `kept_digits` are replaced
// by one digit 1 when any of them is nonzero: the number then lies strictly between the
// same two multiples of the last kept digit's unit as before, where no midpoint lies,
// so it rounds as the whole number does.
constexpr int kept_digits = 800;

// Numbers up to 4096 bits: X = N × 2^s and 10^-q × 2^(precision+1) stay below 3800 bits
// for every binary64 case that reaches the exact path (N of at most 801 digits, q from
// -1125 on, s at most 1074), and below 1030 bits for q >= 0 (N × 10^q < 10^309).
using Big = Natural<128>;

constexpr std::uint32_t powers_of_ten_32[] = {1,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};

void multiply_by_power_of_ten(Big& n, std::int64_t count) {
  for (; count >= 9; count -= 9) multiply_add(n, powers_of_ten_32[9]);
  multiply_add(n, powers_of_ten_32[count]);
}

// The significant digits of a decimal: value = N × 10^q, with N from `digits` (at most
// kept_digits + 1 of them, none leading zero) and `lead` the decimal exponent of the
// first digit.
struct Significant {
  char digits[kept_digits + 1];
  int count = 0;
  std::int64_t q = 0;
  std::int64_t lead = 0;
};

// False for a zero decimal.
bool significant_digits(const DecimalNumber& decimal, Significant& s) {
  const std::string_view m = decimal.mantissa;
  const std::size_t point = m.find('.');
  const auto integer_digits =
      static_cast<std::int64_t>(point == std::string_view::npos ? m.size() : point);
  // Position of each digit counted from the left, the point not counted.
  std::int64_t position = 0;
  std::int64_t first = -1;
  std::int64_t last_nonzero = -1;
  bool dropped_nonzero = false;
  for (const char c : m) {
    if (c == '.') continue;
    if (c != '0' && first < 0) first = position;
    if (first >= 0) {
      if (s.count < kept_digits) {
        s.digits[s.count++] = c;
        if (c != '0') last_nonzero = position;
      } else if (c != '0') {
        dropped_nonzero = true;
      }
    }
    ++position;
  }
  if (first < 0) return false;
  // Trailing zeros of the kept digits are dropped.
  s.count = static_cast<int>(last_nonzero - first + 1);
  if (dropped_nonzero) {
    s.count = kept_digits;
    s.digits[s.count++] = '1';
  }
  s.lead = integer_digits - 1 - first + decimal.exponent;
  s.q = s.lead - s.count + 1;
  return true;
}

// M × 2^E rounded as it stands, ready for assemble.
struct Unit {
  std::uint64_t M;
  int E;
};

// The bits of M × 2^E. REQUIRES: M < 2^precision, or M == 2^precision after a rounding
// up; M >= 2^(precision-1) unless E is the smallest exponent.
template <class Real>
BinaryNumber<Real> assemble(Unit u, bool negative) {
  using F = Format<Real>;
  using Bits = typename F::Bits;
  const Real sign = negative ? Real{-1} : Real{1};
  if (u.M == 0) return {sign * Real{0}, BinaryRange::rounds_to_zero};
  const auto above = static_cast<std::int64_t>(u.E) - F::smallest_exponent;
  if (above > static_cast<std::int64_t>(F::infinity_bits >> (F::precision - 1))) {
    return {sign * std::numeric_limits<Real>::infinity(), BinaryRange::rounds_to_infinity};
  }
  const Bits bits = (static_cast<Bits>(above) << (F::precision - 1)) + static_cast<Bits>(u.M);
  if (bits >= F::infinity_bits) {
    return {sign * std::numeric_limits<Real>::infinity(), BinaryRange::rounds_to_infinity};
  }
  // The sign as a bit, not by a multiplication: a processor flushing subnormal results
  // (the program's mode on x86) would make a subnormal number zero.
  const Bits sign_bit = negative ? Bits{1} << (8 * sizeof(Bits) - 1) : Bits{0};
  return {std::bit_cast<Real>(bits | sign_bit), BinaryRange::inside};
}

// M with the most bits it may have at exponent E and above: normalised, unless E reaches
// the smallest exponent first.
template <class Real>
Unit normalised(std::uint64_t M, int E) {
  using F = Format<Real>;
  const int room = F::precision - std::bit_width(M);
  const int shift = std::min(room, E - F::smallest_exponent);
  if (shift <= 0) return {M, E};
  return {M << shift, E - shift};
}

// N × 10^q for q >= 0: an integer, cut to `precision` bits and rounded.
template <class Real>
Unit round_integer(const Big& N, std::int64_t q) {
  constexpr int precision = Format<Real>::precision;
  Big X = N;
  multiply_by_power_of_ten(X, q);
  const int bits = bit_length(X);
  if (bits <= precision) return normalised<Real>(bits_from(X, 0), 0);
  const int cut = bits - precision;
  std::uint64_t M = bits_from(X, cut);
  const bool half = ((bits_from(X, cut - 1) & 1) != 0);
  const bool beyond_half = low_bits_set(X, cut - 1);
  if (half && (beyond_half || (M & 1) != 0)) ++M;
  return {M, cut};
}

// Q = floor(A / B) and A = the remainder. REQUIRES: Q < 2^(precision + 1).
template <int precision>
std::uint64_t divide_into(Big& A, const Big& B) {
  Big T = B;
  shift_left(T, precision);
  std::uint64_t Q = 0;
  for (int i = precision; i >= 0; --i) {
    if (compare(A, T) >= 0) {
      subtract(A, T);
      Q |= std::uint64_t{1} << i;
    }
    if (i > 0) halve(T);
  }
  return Q;
}

// N × 10^q for q < 0: N / 10^-q, the quotient of `precision` bits (fewer for a
// subnormal) and its rounding from the remainder.
template <class Real>
Unit round_quotient(const Big& N, std::int64_t q) {
  using F = Format<Real>;
  Big ten_power;
  ten_power.words[0] = 1;
  ten_power.size = 1;
  multiply_by_power_of_ten(ten_power, -q);
  // N / 10^-q lies in (2^(bN - bT - 1), 2^(bN - bT + 1)): at exponent E = bN - bT -
  // precision the quotient has precision or precision + 1 bits.
  int E = std::max(bit_length(N) - bit_length(ten_power) - F::precision, F::smallest_exponent);
  for (;;) {
    Big A = N;
    Big B = ten_power;
    if (E < 0) {
      shift_left(A, -E);
    } else {
      shift_left(B, E);
    }
    const std::uint64_t Q = divide_into<F::precision>(A, B);
    if (Q >> F::precision != 0) {
      ++E;  // one bit too many: the same at the next exponent
      continue;
    }
    shift_left(A, 1);  // twice the remainder, against the divisor
    const int against_half = compare(A, B);
    const bool up = against_half > 0 || (against_half == 0 && (Q & 1) != 0);
    return {Q + (up ? 1 : 0), E};
  }
}

template <class Real>
Real exact_power_of_ten(int k) {
  Real p = 1;
  for (int i = 0; i < k; ++i) p *= 10;  // every product is exact
  return p;
}

template <class Real>
BinaryNumber<Real> nearest(const DecimalNumber& decimal) {
  using F = Format<Real>;
  const Real sign = decimal.negative ? Real{-1} : Real{1};
  Significant s;
  if (!significant_digits(decimal, s)) return {sign * Real{0}, BinaryRange::inside};
  if (s.lead > F::largest_lead) {
    return {sign * std::numeric_limits<Real>::infinity(), BinaryRange::rounds_to_infinity};
  }
  if (s.lead < F::smallest_lead) return {sign * Real{0}, BinaryRange::rounds_to_zero};

  // An integer and a power of ten that are both exact: one rounded operation.
  if (s.count <= 19 && s.q >= -F::largest_exact_power && s.q <= F::largest_exact_power) {
    std::uint64_t N = 0;
    for (int i = 0; i < s.count; ++i) N = N * 10 + static_cast<std::uint64_t>(s.digits[i] - '0');
    if (N >> F::precision == 0) {
      const auto n = static_cast<Real>(N);
      const Real power = exact_power_of_ten<Real>(static_cast<int>(s.q < 0 ? -s.q : s.q));
      return {sign * (s.q < 0 ? n / power : n * power), BinaryRange::inside};
    }
  }

  Big N;
  int i = 0;
  for (const int head = s.count % 9; i < head; ++i) {
    multiply_add(N, 10, static_cast<std::uint32_t>(s.digits[i] - '0'));
  }
  for (; i < s.count; i += 9) {
    std::uint32_t group = 0;
    for (int k = 0; k < 9; ++k)
      group = group * 10 + static_cast<std::uint32_t>(s.digits[i + k] - '0');
    multiply_add(N, powers_of_ten_32[9], group);
  }
  const Unit u = s.q >= 0 ? round_integer<Real>(N, s.q) : round_quotient<Real>(N, s.q);
  return assemble<Real>(u, decimal.negative);
}

}  // namespace

BinaryNumber<float> nearest_binary32(const DecimalNumber& decimal) {
  return nearest<float>(decimal);
}

BinaryNumber<double> nearest_binary64(const DecimalNumber& decimal) {
  return nearest<double>(decimal);
}

}  // namespace gmimp
