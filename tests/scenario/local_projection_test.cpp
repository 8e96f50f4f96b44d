/*
 * Checks the plane projection about a centre against great-circle formulas on the sphere, worked
 * in long double. Random points are made with destination, projected and turned back, which tests
 * distances from the centre and the inverse. A second test measures how far distances between two
 * points away from the centre are off, as this error grows with rupture length. The last covers
 * the antipode, where the projection gives NaN, and the centre itself.
 */
#include "scenario/local_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace gmimp::scenario {
namespace {

// An independent reference in long double: the haversine great-circle distance, and the
// point reached from a start along an azimuth (degrees) over a distance (km).
long double radians(long double degrees) {
  return degrees * 3.14159265358979323846264338327950L / 180;
}

// Longitudes may differ by a whole turn without harm: 360 degrees more in dlon flips the sign of
// sin(dlon / 2), and the square removes it.
long double great_circle_km(GeoPoint a, GeoPoint b) {
  const long double dlat = radians(b.lat - a.lat), dlon = radians(b.lon - a.lon);
  const long double h =
      std::sin(dlat / 2) * std::sin(dlat / 2) +
      std::cos(radians(a.lat)) * std::cos(radians(b.lat)) * std::sin(dlon / 2) * std::sin(dlon / 2);
  return 2 * earth_radius_km * std::asin(std::sqrt(h));
}

GeoPoint destination(GeoPoint start, long double azimuth, long double km) {
  const long double lat = radians(start.lat), t = km / earth_radius_km, az = radians(azimuth);
  const long double lat2 =
      std::asin(std::sin(lat) * std::cos(t) + std::cos(lat) * std::sin(t) * std::cos(az));
  const long double dlon = std::atan2(std::sin(az) * std::sin(t) * std::cos(lat),
                                      std::cos(t) - std::sin(lat) * std::sin(lat2));
  const long double degrees = 180 / 3.14159265358979323846264338327950L;
  // The longitude is not wrapped, so it can pass 180 or -180; callers have to compare longitudes
  // modulo 360.
  return {static_cast<double>(start.lon + dlon * degrees), static_cast<double>(lat2 * degrees)};
}

double plane_distance(PlanePoint a, PlanePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(LocalProjection, KeepsDistancesFromTheCentreAndTurnsBack) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int n = 0; n < 20000; ++n) {
    const GeoPoint centre{unit(random) * 360 - 180, unit(random) * 170 - 85};
    const LocalProjection projection = projection_about(centre);
    const GeoPoint p = destination(centre, unit(random) * 360, unit(random) * 2000);
    const PlanePoint q = to_plane(projection, p);
    // The centre maps to the origin, so the distance to (0, 0) is the distance from the centre, in
    // km.
    ASSERT_NEAR(plane_distance(q, {0, 0}), static_cast<double>(great_circle_km(centre, p)), 1e-9);
    const GeoPoint back = to_geographic(projection, q);
    ASSERT_NEAR(back.lat, p.lat, 1e-11);
    // The remainder drops whole turns. Meridians close up towards the poles, so the same error in
    // km is more degrees there: at latitude 60 the tolerance doubles to 2e-11.
    ASSERT_NEAR(std::remainder(back.lon - p.lon, 360.0), 0, 1e-11 / std::cos(radians(p.lat)));
  }
}

TEST(LocalProjection, PlacesSitesAroundAShortRuptureWithinMetres) {
  // A site 300 km from an end of a rupture of the given length, in any direction, about
  // the rupture's middle: the largest error of their distance in the plane against the
  // great circle, in metres, over azimuths of the rupture and of the site.
  const struct {
    double rupture_km, largest_error_m;
  } cases[] = {{0, 1e-6}, {50, 0.8}, {100, 3.1}, {200, 12.4}, {400, 49.4}};
  for (const auto& c : cases) {
    double worst = 0;
    for (const double lat : {0.0, 31.0, 60.0}) {
      const GeoPoint middle{103.5, lat};
      const LocalProjection projection = projection_about(middle);
      for (int end_azimuth = 0; end_azimuth < 360; end_azimuth += 15) {
        // The middle is the projection's centre, so each end lies half the length from it. With
        // length 0 the end is the centre, where distances are kept and only rounding is left.
        const GeoPoint end = destination(middle, end_azimuth, c.rupture_km / 2);
        for (int azimuth = 0; azimuth < 360; azimuth += 5) {
          const GeoPoint site = destination(end, azimuth, 300);
          const double in_plane =
              plane_distance(to_plane(projection, end), to_plane(projection, site));
          worst = std::fmax(worst,
                            std::fabs(in_plane - static_cast<double>(great_circle_km(end, site))));
        }
      }
    }
    EXPECT_LE(worst * 1000, c.largest_error_m) << c.rupture_km;
    // The lower bound keeps the table honest: for 100 km the worst error must lie between 2.79 and
    // 3.1 m. Subtracting 1e-6 makes the bound negative for length 0, so an error of zero passes.
    EXPECT_GE(worst * 1000, c.largest_error_m * 0.9 - 1e-6) << c.rupture_km;
  }
}

TEST(LocalProjection, NearTheAntipodeIsNotANumber) {
  const LocalProjection projection = projection_about({10, 20});
  // (-170, -20) is the exact antipode of (10, 20). Half a degree off in both coordinates still
  // gives NaN, one degree off gives a number.
  EXPECT_TRUE(std::isnan(to_plane(projection, {-170, -20}).x));
  EXPECT_TRUE(std::isnan(to_plane(projection, {-170.5, -19.5}).y));
  EXPECT_FALSE(std::isnan(to_plane(projection, {-171, -19}).x));
  const PlanePoint centre = to_plane(projection, {10, 20});
  EXPECT_EQ(centre.x, 0);
  EXPECT_EQ(centre.y, 0);
}

}  // namespace
}  // namespace gmimp::scenario
