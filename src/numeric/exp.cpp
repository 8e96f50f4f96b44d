// e^x and 10^x in binary32, correctly rounded.
//
// Both reduce the argument to e^x = 2^(k/256) · e^r with an integer k and |r| <= ln 2/512
// (for 10^x, r = x·ln 10 − k·ln 2/256), take 2^(k/256) from a table of 256 binary64
// entries and e^r from its Taylor polynomial of degree 4, and round the binary64 product
// once to binary32.
//
// Error of the binary64 value y, relative to the exact result:
//   - r is exact up to k·(ln 2/256)_lo and its rounding: |δr| <= 2^-62.9;
//   - the Taylor remainder of degree 4 is at most |r|^5/120 · e^|r| <= 2^-54.54;
//   - q = e^r − 1 is evaluated with an error below 2^-62.9, s·q below 2^-62.5·s;
//   - the table entry s = 2^(k/256) is rounded to nearest: 2^-53;
// together below 1.36·2^-53 relative, that is 1.36 ulp of y, plus the final rounding
// of s + s·q, half an ulp: 1.86 ulp in all. A fused multiply-add anywhere only removes
// roundings. The arguments within 2 ulps of a rounding boundary are the hard cases.
#include <bit>
#include <cstdint>
#include <limits>

#include "numeric/elementary.h"
#include "numeric/elementary_detail.h"
#include "numeric/elementary_tables.h"
#include "numeric/hard_cases.h"
#include "numeric/rounding.h"

namespace gmimp::elementary {
namespace {

namespace t = tables;

// Adding and subtracting 1.5·2^52 rounds a binary64 of magnitude below 2^51 to an
// integer, whose two's complement the low bits of the sum then hold.
constexpr double round_shift = 0x1.8p52;

// 2^(k/256) · e^r from k (in the low bits of `k_bits`) and r.
inline double scaled_exp(std::uint64_t k_bits, double r) {
  const std::uint64_t scale_bits = t::exp_scale[k_bits % 256] + (k_bits << 44);
  const double s = std::bit_cast<double>(scale_bits);
  const double r2 = r * r;
  const double p = (0.5 + r * t::exp_c3) + r2 * t::exp_c4;
  const double q = r + r2 * p;
  return s + s * q;
}

// REQUIRES: |x| < 104, so that |k| < 2^16.
inline double exp_value(float x) {
  const double xd = x;
  const double k_shifted = xd * t::exp_steps_per_ln2 + round_shift;
  const double k = k_shifted - round_shift;
  // x − k·hi is exact: both are multiples of 2^-45 or of x's ulp, and |r| < 2^-9.
  const double r = (xd - k * t::exp_step_hi) - k * t::exp_step_lo;
  return scaled_exp(std::bit_cast<std::uint64_t>(k_shifted), r);
}

// REQUIRES: |x| < 45, so that |k| < 2^16.
inline double exp10_value(float x) {
  const double xd = x;
  const double k_shifted = xd * t::exp10_steps_per_unit + round_shift;
  const double k = k_shifted - round_shift;
  // x·ln10_hi and k·hi are exact, and so is their difference, below 2^-9 on the grid
  // 2^-62 (for |x| < 2^-12, k is 0).
  const double r = (xd * t::ln10_hi - k * t::exp_step_hi) + (xd * t::ln10_lo - k * t::exp_step_lo);
  return scaled_exp(std::bit_cast<std::uint64_t>(k_shifted), r);
}

// The rounding of y for argument bits `x`, whose result is at least 2^-126.
inline float rounded(double y, std::uint32_t x, std::span<const detail::HardCase> hard_cases,
                     int error_ulps) {
  float result;
  if (detail::near_rounding_boundary(y, static_cast<std::uint64_t>(error_ulps)) &&
      detail::find_hard_case(hard_cases, x, result)) [[unlikely]]
    return result;
  return detail::to_binary32(y);
}

// The same for a result that may lie beyond the largest binary32 number.
inline float rounded_overflowing(double y, std::uint32_t x,
                                 std::span<const detail::HardCase> hard_cases, int error_ulps) {
  float result;
  if (detail::near_rounding_boundary(y, static_cast<std::uint64_t>(error_ulps)) &&
      detail::find_hard_case(hard_cases, x, result))
    return result;
  return detail::to_binary32_overflowing(y);
}

// The same for a result that may lie below 2^-126.
inline float rounded_flushed(double y, std::uint32_t x,
                             std::span<const detail::HardCase> hard_cases, int error_ulps) {
  float result;
  if (detail::near_rounding_boundary(y, static_cast<std::uint64_t>(error_ulps)) &&
      detail::find_hard_case(hard_cases, x, result))
    return result;
  return detail::to_binary32_flushed(y);
}

constexpr std::uint32_t sign_bit = 0x80000000u;
constexpr std::uint32_t magnitude_bits = 0x7fffffffu;
constexpr std::uint32_t infinity_bits = 0x7f800000u;
constexpr float infinity = std::numeric_limits<float>::infinity();

// Arguments outside the main range of exp: e^x rounds to 1 for |x| < 2^-25; above 89 it
// overflows, below −88 it is under 2^-126 · (1 − 2^-25) and flushes to +0.
[[gnu::noinline]] float exp_outside(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & magnitude_bits;
  if (magnitude < 0x33000000u) return 1.0f;  // 2^-25
  if (magnitude > infinity_bits) return x + x;
  if ((bits & sign_bit) == 0) {
    if (magnitude >= 0x42b20000u) return infinity;  // 89
    return rounded_overflowing(exp_value(x), bits, detail::exp_hard_cases, detail::exp_error_ulps);
  }
  if (magnitude >= 0x42b00000u) return 0.0f;  // −88
  return rounded_flushed(exp_value(x), bits, detail::exp_hard_cases, detail::exp_error_ulps);
}

// The same for exp10: 10^x rounds to 1 for |x| < 2^-27, overflows above 39 and flushes
// to +0 below −38.5.
[[gnu::noinline]] float exp10_outside(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & magnitude_bits;
  if (magnitude < 0x32000000u) return 1.0f;  // 2^-27
  if (magnitude > infinity_bits) return x + x;
  if ((bits & sign_bit) == 0) {
    if (magnitude >= 0x421c0000u) return infinity;  // 39
    return rounded_overflowing(exp10_value(x), bits, detail::exp10_hard_cases,
                               detail::exp10_error_ulps);
  }
  if (magnitude >= 0x421a0000u) return 0.0f;  // −38.5
  return rounded_flushed(exp10_value(x), bits, detail::exp10_hard_cases, detail::exp10_error_ulps);
}

}  // namespace

// The main range 2^-25 <= |x| <= 87 has results between 2^-126 and the largest binary32.
float exp(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & magnitude_bits;
  if (magnitude - 0x33000000u > 0x42ae0000u - 0x33000000u) [[unlikely]]
    return exp_outside(x);
  return rounded(exp_value(x), bits, detail::exp_hard_cases, detail::exp_error_ulps);
}

// The main range 2^-27 <= |x| <= 37.5, results again between 2^-126 and the largest.
float exp10(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & magnitude_bits;
  if (magnitude - 0x32000000u > 0x42160000u - 0x32000000u) [[unlikely]]
    return exp10_outside(x);
  return rounded(exp10_value(x), bits, detail::exp10_hard_cases, detail::exp10_error_ulps);
}

double detail::exp_approximation(float x) { return exp_value(x); }
double detail::exp10_approximation(float x) { return exp10_value(x); }

}  // namespace gmimp::elementary
