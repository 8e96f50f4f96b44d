// e^x and 10^x in binary32, correctly rounded: the main range is evaluated by
// exp_evaluation.h, the rest here.
#include <bit>
#include <cstdint>
#include <limits>

#include "numeric/elementary.h"
#include "numeric/elementary_detail.h"
#include "numeric/exp_evaluation.h"
#include "numeric/hard_cases.h"
#include "numeric/rounding.h"

namespace gmimp::elementary {
namespace {

using detail::exp10_value;
using detail::exp_value;
using detail::rounded;
using detail::rounded_flushed;
using detail::rounded_overflowing;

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

float exp(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & magnitude_bits;
  if (!detail::exp_main_range(magnitude)) [[unlikely]]
    return exp_outside(x);
  return rounded(exp_value(x), bits, detail::exp_hard_cases, detail::exp_error_ulps);
}

float exp10(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & magnitude_bits;
  if (!detail::exp10_main_range(magnitude)) [[unlikely]]
    return exp10_outside(x);
  return rounded(exp10_value(x), bits, detail::exp10_hard_cases, detail::exp10_error_ulps);
}

double detail::exp_approximation(float x) { return exp_value(x); }
double detail::exp10_approximation(float x) { return exp10_value(x); }

}  // namespace gmimp::elementary
