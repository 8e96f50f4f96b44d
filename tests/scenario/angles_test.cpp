/*
 * Compares the sine, cosine and arc tangent routines with the C library on random arguments from
 * fixed seeds, allowing two units in the last place. Arguments where an exact result is due, such
 * as right angles and the axes, are checked for equality instead.
 */
#include "scenario/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace gmimp::scenario {
namespace {

// How many units in the last place `value` lies from `reference` (the C library's
// result, itself within one of the exact value).
double ulps(double value, double reference) {
  // Equality comes first so that a zero reference passes; it also lets -0 pass for 0.
  if (value == reference) return 0;
  const double unit = std::nextafter(std::fabs(reference), INFINITY) - std::fabs(reference);
  return std::fabs(value - reference) / unit;
}

TEST(Angles, SinesAndCosinesOfDegreesAreWithinTwoUnitsInTheLastPlace) {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> degrees(-720, 720);
  for (int n = 0; n < 200000; ++n) {
    const double d = degrees(random);
    const SineCosine sc = sin_cos_degrees(d);
    // The reduction to [-45, 45] is exact, so the reference reduces the same way and
    // the C library sees the same radians.
    const double k = std::nearbyint(d / 90);
    const double r = (d - 90 * k) * (pi / 180);
    // In C++ the remainder of a negative number is negative or zero, so 4 is added: k = -1 gives
    // quarter 3, where the sine is -cos(r), which is -1 at -90 degrees.
    const long long q = ((static_cast<long long>(k) % 4) + 4) % 4;
    const double s = q == 0   ? std::sin(r)
                     : q == 1 ? std::cos(r)
                     : q == 2 ? -std::sin(r)
                              : -std::cos(r);
    const double c = q == 0   ? std::cos(r)
                     : q == 1 ? -std::sin(r)
                     : q == 2 ? -std::cos(r)
                              : std::sin(r);
    ASSERT_LE(ulps(sc.sine, s), 2) << d;
    ASSERT_LE(ulps(sc.cosine, c), 2) << d;
  }
}

TEST(Angles, RightAnglesAreExact) {
  const struct {
    double degrees, sine, cosine;
  } cases[] = {{0, 0, 1},    {90, 1, 0},  {180, 0, -1}, {270, -1, 0},
               {-90, -1, 0}, {360, 0, 1}, {450, 1, 0}};
  for (const auto& c : cases) {
    const SineCosine sc = sin_cos_degrees(c.degrees);
    EXPECT_EQ(sc.sine, c.sine) << c.degrees;
    EXPECT_EQ(sc.cosine, c.cosine) << c.degrees;
    // -0 equals 0 in EXPECT_EQ, so the sign of a zero sine needs its own check.
    EXPECT_FALSE(std::signbit(sc.sine) && sc.sine == 0) << c.degrees;
  }
  EXPECT_NEAR(sin_cos_degrees(30).sine, 0.5, 1e-16);
  EXPECT_TRUE(std::isnan(sin_cos_degrees(NAN).sine));
}

TEST(Angles, SinesAndCosinesOfRadiansAreWithinTwoUnitsInTheLastPlace) {
  std::mt19937_64 random(2);
  std::uniform_real_distribution<double> radians(-7, 7);
  for (int n = 0; n < 200000; ++n) {
    // The first 1000 arguments shrink step by step, by up to 2^-49, to test angles close to zero.
    const double r = n < 1000 ? std::ldexp(radians(random), -n / 20) : radians(random);
    const SineCosine sc = sin_cos_radians(r);
    ASSERT_LE(ulps(sc.sine, std::sin(r)), 2) << r;
    ASSERT_LE(ulps(sc.cosine, std::cos(r)), 2) << r;
  }
}

TEST(Angles, ArcTangentsAreWithinTwoUnitsInTheLastPlaceInEveryQuadrant) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  for (int n = 0; n < 200000; ++n) {
    // Scaling y by 2^-20 to 2^19 brings directions close to both axes, which equal ranges would
    // rarely give.
    const double y = std::ldexp(coordinate(random), static_cast<int>(n % 40) - 20);
    const double x = coordinate(random);
    ASSERT_LE(ulps(arc_tangent2(y, x), std::atan2(y, x)), 2) << y << " " << x;
  }
  EXPECT_EQ(arc_tangent2(0, 0), 0);
  EXPECT_EQ(arc_tangent2(0, 1), 0);
  EXPECT_EQ(arc_tangent2(1, 0), std::atan2(1, 0));
  EXPECT_EQ(arc_tangent2(0, -1), pi);
  EXPECT_EQ(arc_tangent2(1, 1), std::atan2(1, 1));
}

}  // namespace
}  // namespace gmimp::scenario
