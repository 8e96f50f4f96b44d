// ln(x) and log10(x) in binary32, correctly rounded.
//
// x = 2^e · z with z in [0.70, 1.40) is split by its bits (subnormal x first normalised
// by integer shifts, so the hardware never sees one); z lies in one of 128 subintervals,
// whose table entry gives an inv_c near 1/z with 29 bits. Then r = z·inv_c − 1 is exact,
// |r| <= 2^-8, and
//   ln(x) = e·ln 2 + ln_c + log1p(r),  ln_c = −ln(inv_c),
// with log1p(r) = r + r²·Q(r), Q its Taylor polynomial of degree 5 (log1p to degree 7).
// The subinterval around 1 has inv_c = 1 and ln_c = 0, so near x = 1 the result is
// r + r²·Q(r) with a small relative error. e·ln2_hi + ln_c_hi is exact (both lie on the
// grid 2^-45 and below 2^7); adding r to it is done with its exact error (Fast2Sum:
// that sum is 0 or at least as large as r), and every other part goes into a small
// correction that is added last. log10 is the same with the constants divided by
// ln 10; its linear part r/ln 10 is split as r_hi·inv_ln10_hi, exact, plus the rest.
//
// Error of the binary64 value y: the correction is below 2^-16.9, its roundings and the
// Taylor remainder (|r|^8/8 · 1/(1 − |r|) <= 2^-66.9) below 2^-66.3 in all; against
// |y| >= 2^-9 outside the subinterval around 1 that is under 0.05 ulp of y. Within it
// the relative error of r + r²·Q(r) before the last rounding is under 2^-58.5, 0.03
// ulp. With the last rounding, half an ulp, the error is below 0.55 ulp; a fused
// multiply-add only removes roundings. The arguments within 1 ulp of a rounding boundary
// are the hard cases.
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

// x = 2^e · z as e, the table entry of z and r = z·inv_c − 1.
struct Reduced {
  double e;
  const t::LogEntry* entry;
  double r;
};

constexpr std::uint32_t z_offset = 0x3f338000u;

// REQUIRES: `bits` are those of a positive normal binary32 number, or a subnormal one
// shifted to a normal significand with its exponent field lowered below 1 (wrapping).
inline Reduced reduce(std::uint32_t bits) {
  const std::uint32_t shifted = bits - z_offset;
  const std::int32_t e = static_cast<std::int32_t>(shifted) >> 23;
  const std::uint32_t z_bits = bits - (shifted & 0xff800000u);
  const t::LogEntry& entry = t::log_table[(shifted >> 16) % 128];
  const double z = std::bit_cast<float>(z_bits);
  return {static_cast<double>(e), &entry, z * entry.inv_c - 1.0};
}

inline double ln_value(std::uint32_t bits) {
  const Reduced x = reduce(bits);
  const double r = x.r;
  const double sum = x.e * t::ln2_hi + x.entry->ln_c_hi;
  const double head = sum + r;
  const double head_error = (sum - head) + r;
  const double tail = x.e * t::ln2_lo + x.entry->ln_c_lo;
  const double r2 = r * r;
  const double q =
      (t::ln_c2 + r * t::ln_c3) + r2 * ((t::ln_c4 + r * t::ln_c5) + r2 * (t::ln_c6 + r * t::ln_c7));
  return head + ((head_error + tail) + r2 * q);
}

// Adding and subtracting 1.5·2^18 rounds |r| < 2^17 to the grid 2^-34.
constexpr double grid_34_shift = 0x1.8p18;

inline double log10_value(std::uint32_t bits) {
  const Reduced x = reduce(bits);
  const double r = x.r;
  const double r_hi = (r + grid_34_shift) - grid_34_shift;
  const double r_lo = r - r_hi;
  const double linear = r_hi * t::inv_ln10_hi;
  const double sum = x.e * t::log10_2_hi + x.entry->log10_c_hi;
  const double head = sum + linear;
  const double head_error = (sum - head) + linear;
  const double tail = x.e * t::log10_2_lo + x.entry->log10_c_lo;
  const double linear_rest = r_lo * t::inv_ln10_hi + r * t::inv_ln10_lo;
  const double r2 = r * r;
  const double q = (t::log10_c2 + r * t::log10_c3) +
                   r2 * ((t::log10_c4 + r * t::log10_c5) + r2 * (t::log10_c6 + r * t::log10_c7));
  return head + (((head_error + tail) + linear_rest) + r2 * q);
}

// The bits of a positive subnormal binary32 number with the significand shifted up to a
// normal one and the exponent field lowered to match (below 1, wrapping).
inline std::uint32_t normalised(std::uint32_t bits) {
  const auto shift = static_cast<std::uint32_t>(std::countl_zero(bits) - 8);
  return (bits << shift) - (shift << 23);
}

inline float rounded(double y, std::uint32_t x, std::span<const detail::HardCase> hard_cases,
                     int error_ulps) {
  float result;
  if (detail::near_rounding_boundary(y, static_cast<std::uint64_t>(error_ulps)) &&
      detail::find_hard_case(hard_cases, x, result)) [[unlikely]]
    return result;
  return detail::to_binary32(y);
}

constexpr std::uint32_t magnitude_bits = 0x7fffffffu;
constexpr std::uint32_t infinity_bits = 0x7f800000u;
constexpr std::uint32_t smallest_normal_bits = 0x00800000u;

// Whether `bits` are those of a positive normal finite number.
inline bool positive_normal(std::uint32_t bits) {
  return bits - smallest_normal_bits < infinity_bits - smallest_normal_bits;
}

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
