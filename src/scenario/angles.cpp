#include "scenario/angles.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace gmimp::scenario {
namespace {

// The Taylor coefficients, each the binary64 number nearest to the exact one: n! is an
// exact integer up to 18!, and the compiler's division rounds once.
consteval double inverse_factorial(int n) {
  double product = 1;
  for (int k = 2; k <= n; ++k) product *= k;
  return 1 / product;
}

// c[0] + z (c[1] + z (c[2] + ...)), from the innermost coefficient out.
template <std::size_t n>
double polynomial(double z, const std::array<double, n>& c) {
  double p = c[n - 1];
  for (std::size_t k = n - 1; k-- > 0;) p = p * z + c[k];
  return p;
}

// The terms of sin r = r + r z P(z) and cos r = 1 - z/2 + z^2 Q(z), z = r^2: on
// |r| <= pi/4 + 2^-40, r^17/17! and r^18/18! are the first terms below half a unit in the
// last place of sin r and cos r; the rounding of the Horner steps stays within one.
constexpr std::array<double, 8> sine_terms = {
    -inverse_factorial(3),  inverse_factorial(5),  -inverse_factorial(7),  inverse_factorial(9),
    -inverse_factorial(11), inverse_factorial(13), -inverse_factorial(15), inverse_factorial(17)};
constexpr std::array<double, 8> cosine_terms = {
    inverse_factorial(4),  -inverse_factorial(6),  inverse_factorial(8),  -inverse_factorial(10),
    inverse_factorial(12), -inverse_factorial(14), inverse_factorial(16), -inverse_factorial(18)};

double sine_kernel(double r) {
  const double z = r * r;
  return r + r * z * polynomial(z, sine_terms);
}

double cosine_kernel(double r) {
  const double z = r * r;
  return (1 - 0.5 * z) + z * z * polynomial(z, cosine_terms);
}

// sin and cos of r + quadrant * pi/2 from those of r.
SineCosine in_quadrant(double r, long long quadrant) {
  const double s = sine_kernel(r);
  const double c = cosine_kernel(r);
  SineCosine result;
  switch (((quadrant % 4) + 4) % 4) {
    case 0:
      result = {s, c};
      break;
    case 1:
      result = {c, -s};
      break;
    case 2:
      result = {-s, -c};
      break;
    default:
      result = {-c, s};
      break;
  }
  // Exact zeros come out as +0, whichever sign the kernel gave them.
  result.sine += 0.0;
  result.cosine += 0.0;
  return result;
}

// atan(u) = u + u z A(z), z = u^2, for |u| <= 1/16: u^17/17 is the first term below half
// a unit in the last place.
constexpr std::array<double, 7> arc_tangent_terms = {-1.0 / 3,  1.0 / 5,  -1.0 / 7, 1.0 / 9,
                                                     -1.0 / 11, 1.0 / 13, -1.0 / 15};

double arc_tangent_kernel(double u) {
  const double z = u * u;
  return u + u * z * polynomial(z, arc_tangent_terms);
}

// atan(k/8), k = 0 to 8, each the binary64 number nearest to the exact value.
constexpr std::array<double, 9> arc_tangent_of_eighths = {
    0.0,
    0.12435499454676144,
    0.24497866312686414,
    0.35877067027057225,
    0.4636476090008061,
    0.5585993153435624,
    0.6435011087932844,
    0.7188299996216245,
    0.7853981633974483,
};

// atan(t) for 0 <= t <= 1: atan(c) + atan((t - c) / (1 + t c)) with c the nearest
// multiple of 1/8, so that the kernel sees |u| <= 1/16. t - c is exact.
double arc_tangent_unit(double t) {
  const double k = std::nearbyint(t * 8);
  const double c = k / 8;
  const double u = (t - c) / (1 + t * c);
  return arc_tangent_of_eighths[static_cast<std::size_t>(k)] + arc_tangent_kernel(u);
}

constexpr double half_pi = 1.5707963267948966;
// pi/2 in two parts: the first of 33 bits, so that k times it is exact for |k| < 2^20.
constexpr double half_pi_high = 1.5707963267341256;
constexpr double half_pi_low = 6.077100506506192e-11;

}  // namespace

SineCosine sin_cos_degrees(double degrees) {
  if (!std::isfinite(degrees)) return {NAN, NAN};
  // degrees and 90 k are multiples of the unit in the last place of degrees, so their
  // difference, no larger than degrees, is exact.
  const double k = std::nearbyint(degrees / 90);
  const double r = (degrees - 90 * k) * (pi / 180);
  return in_quadrant(r, static_cast<long long>(k));
}

SineCosine sin_cos_radians(double radians) {
  if (!std::isfinite(radians)) return {NAN, NAN};
  const double k = std::nearbyint(radians / half_pi);
  const double r = (radians - k * half_pi_high) - k * half_pi_low;
  return in_quadrant(r, static_cast<long long>(k));
}

double arc_tangent2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return NAN;
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  if (ax == 0 && ay == 0) return 0;
  double angle;
  if (ay <= ax) {
    angle = arc_tangent_unit(ay / ax);
  } else {
    angle = half_pi - arc_tangent_unit(ax / ay);
  }
  if (x < 0) angle = pi - angle;
  return y < 0 ? -angle : angle;
}

}  // namespace gmimp::scenario
