#include "textio/decimal_scaling.h"

namespace gmimp {
namespace {

quotient_rest compare_with_half(uint128 remainder, uint128 divisor) {
  if (remainder == 0) return quotient_rest::zero;
  const uint128 twice = remainder << 1;  // remainder < divisor <= 2^127
  if (twice < divisor) return quotient_rest::below_half;
  return twice == divisor ? quotient_rest::half : quotient_rest::above_half;
}

}  // namespace

bool scale_down(std::uint32_t m, int e, int p, scaled_quotient& result) {
  if (p <= 0) {
    // x × 10^u = m × 5^u × 2^(e+u): a product and a shift.
    const int u = -p;
    if (u > 44) return false;  // m × 5^u must stay below 2^127
    const uint128 n = uint128{m} * powers_of_five[u];
    const int shift = e + u;
    if (shift >= 0) {
      if (shift >= 64 || (n >> (64 - shift)) != 0) return false;
      result = {static_cast<std::uint64_t>(n << shift), quotient_rest::zero};
      return true;
    }
    const int drop = -shift;
    if (drop >= 128) {
      result = {0, quotient_rest::below_half};  // n < 2^127 <= half of 2^drop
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
    result = {0, quotient_rest::below_half};  // m < 2^24, far below half the divisor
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

}  // namespace gmimp
