// ln(x) and log10(x) in binary32, correctly rounded: positive normal x is evaluated by
// log_evaluation.h, subnormal x after normalising it, the special values here.
#include <bit>
#include <cstdint>
#include <limits>

#include "numeric/elementary.h"
#include "numeric/elementary_detail.h"
#include "numeric/hard_cases.h"
#include "numeric/log_evaluation.h"
#include "numeric/rounding.h"

namespace gmimp::elementary {
namespace {

using detail::infinity_bits;
using detail::ln_value;
using detail::log10_value;
using detail::normalised;
using detail::positive_normal;
using detail::rounded;

constexpr std::uint32_t magnitude_bits = 0x7fffffffu;

// The special values of both logarithms, and the bits to evaluate for a subnormal x.
// Returns true with the result in `special`, or false with the bits in `normal_bits`.
inline bool outside(float x, float& special, std::uint32_t& normal_bits) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & magnitude_bits;
  if (magnitude == 0) {
    special = -std::numeric_limits<float>::infinity();
  } else if (magnitude > infinity_bits) {
    special = x + x;
  } else if (bits != magnitude) {
    special = std::numeric_limits<float>::quiet_NaN();
  } else if (bits == infinity_bits) {
    special = x;
  } else {
    normal_bits = normalised(bits);
    return false;
  }
  return true;
}

[[gnu::noinline]] float ln_outside(float x) {
  float special;
  std::uint32_t bits;
  if (outside(x, special, bits)) return special;
  return rounded(ln_value(bits), std::bit_cast<std::uint32_t>(x), detail::ln_hard_cases,
                 detail::ln_error_ulps);
}

[[gnu::noinline]] float log10_outside(float x) {
  float special;
  std::uint32_t bits;
  if (outside(x, special, bits)) return special;
  return rounded(log10_value(bits), std::bit_cast<std::uint32_t>(x), detail::log10_hard_cases,
                 detail::log10_error_ulps);
}

// The bits of x for the evaluation: those of a normal x, the normalised ones otherwise.
inline std::uint32_t evaluated_bits(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  return positive_normal(bits) ? bits : normalised(bits);
}

}  // namespace

float ln(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  if (!positive_normal(bits)) [[unlikely]]
    return ln_outside(x);
  return rounded(ln_value(bits), bits, detail::ln_hard_cases, detail::ln_error_ulps);
}

float log10(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  if (!positive_normal(bits)) [[unlikely]]
    return log10_outside(x);
  return rounded(log10_value(bits), bits, detail::log10_hard_cases, detail::log10_error_ulps);
}

double detail::ln_approximation(float x) { return ln_value(evaluated_bits(x)); }
double detail::log10_approximation(float x) { return log10_value(evaluated_bits(x)); }

}  // namespace gmimp::elementary
