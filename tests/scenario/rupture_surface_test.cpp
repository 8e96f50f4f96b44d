/*
 * Checks how make_rupture_surface turns a trace in longitude and latitude, a dip and two depths
 * into a surface in a local plane. It returns an empty text on success and otherwise one line
 * naming the problem, which the first test compares word for word. The others check the geometry:
 * the offset of the top and bottom edges from the trace, the side they lie on, the choice of the
 * plane's centre, and a trace across the 180 degree meridian. Signs of Rx from site_distances
 * confirm which side is the hanging wall.
 */
#include "scenario/rupture_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "scenario/site_distances.h"

namespace gmimp::scenario {
namespace {

// The defaults form a valid rupture, so a case spells out just the values it needs.
RuptureGeometry rupture(std::vector<GeoPoint> trace, double dip = 60, double top = 0,
                        double bottom = 15) {
  return {std::move(trace), dip, top, bottom};
}

// Used where the dip or a depth is at fault, so the trace cannot be what is refused.
const std::vector<GeoPoint> good_trace = {{103.0, 31.0}, {103.5, 31.4}};

TEST(RupturePlane, RefusesABadRuptureWithOneLineNamingIt) {
  const struct {
    RuptureGeometry rupture;
    // The full text has to match, numbers included. For dip 0.5 and depths 0 to 20 the surface is
    // 20 / tan(0.5) = 2292 km wide, and half of that gives the 1146 km in the message. Where two
    // values are bad the order of the checks shows: an infinite top_depth is reported before a
    // bottom_depth of 20 that is not below it.
    const char* problem;
  } cases[] = {
      {rupture({}), "the trace has 0 points; a rupture needs two or more (longitude, latitude)"},
      {rupture({{103, 31}}),
       "the trace has 1 point; a rupture needs two or more (longitude, latitude)"},
      {rupture({{103, 31}, {103, 91}}),
       "trace[1] = (103, 91) is not a (longitude, latitude) in degrees, latitude from -90 to 90"},
      {rupture({{NAN, 31}, {103, 31.5}}),
       "trace[0] = (nan, 31) is not a (longitude, latitude) in degrees, latitude from -90 to 90"},
      {rupture({{103, 31}, {103, 31}}), "trace[0] and trace[1] are the same point"},
      {rupture({{103, 31}, {103.2, 31}, {103.2, 31}, {103.4, 31}}),
       "trace[1] and trace[2] are the same point"},
      {rupture({{103, 31}, {103.2, 31}, {103.2, 31.2}, {103, 31}}),
       "the trace ends where it begins, so it has no average strike (from its first point to its "
       "last)"},
      {rupture({{103, 31}, {103.4, 31}, {103.4, 31.3}, {103.2, 30.8}}),
       "the trace crosses itself: trace[0] to trace[1] meets trace[2] to trace[3]"},
      {rupture({{103, 31}, {103, 31.5}, {103, 31.2}}),
       "the trace turns back on itself at trace[1]"},
      {rupture(good_trace, 0), "dip = 0 is outside 0 < dip <= 90 (degrees)"},
      {rupture(good_trace, 90.5), "dip = 90.5 is outside 0 < dip <= 90 (degrees)"},
      {rupture(good_trace, NAN), "dip = nan is outside 0 < dip <= 90 (degrees)"},
      {rupture(good_trace, 60, -1), "top_depth = -1 is not a depth of 0 km or more"},
      {rupture(good_trace, 60, INFINITY, 20), "top_depth = inf is not a depth of 0 km or more"},
      {rupture(good_trace, 60, 10, 5), "bottom_depth = 5 is not below top_depth = 10"},
      {rupture(good_trace, 60, 10, 10), "bottom_depth = 10 is not below top_depth = 10"},
      {rupture(good_trace, 0.5, 0, 20),
       "the rupture reaches 1146 km from its centre; ruptures reaching up to 1000 km are "
       "handled"},
      {rupture({{100, 31}, {125, 31}}),
       "the rupture reaches 1189 km from its centre; ruptures reaching up to 1000 km are handled"},
      {rupture({{0, 0}, {90, 0}, {180, 0}}), "the trace spreads over more than 2000 km"},
  };
  for (const auto& c : cases) {
    RuptureSurface surface;
    EXPECT_EQ(make_rupture_surface(c.rupture, surface), c.problem);
  }
}

TEST(RupturePlane, LiesDownDipOnTheRightOfTheStrike) {
  // A trace to the north dips east: the top edge 5 / tan(30) km from it, perpendicular to
  // the trace in the plane (which the meridians cross at a small angle away from the
  // plane's centre), the bottom edge 10 / tan(30) km further.
  RuptureSurface surface;
  // With dip 30 and depths 5 to 15, cot(30) = 1.732 puts the top edge 8.66 km from the trace and
  // the bottom edge another 17.32 km out.
  ASSERT_EQ(make_rupture_surface(rupture({{103, 31}, {103, 31.5}}, 30, 5, 15), surface), "");
  const double cotangent = 1 / std::tan(30 * std::numbers::pi / 180);
  const PlanePoint strike{surface.trace[1].x - surface.trace[0].x,
                          surface.trace[1].y - surface.trace[0].y};
  const double length = std::hypot(strike.x, strike.y);
  for (std::size_t k = 0; k < 2; ++k) {
    // (strike.y, -strike.x) is the strike turned a quarter turn clockwise, to its right: north (0,
    // 1) becomes east (1, 0).
    EXPECT_NEAR(surface.top_edge[k].x - surface.trace[k].x, 5 * cotangent * strike.y / length,
                1e-12);
    EXPECT_NEAR(surface.top_edge[k].y - surface.trace[k].y, -5 * cotangent * strike.x / length,
                1e-12);
  }
  EXPECT_NEAR(surface.down_dip.x, 10 * cotangent * strike.y / length, 1e-12);
  EXPECT_NEAR(surface.down_dip.y, -10 * cotangent * strike.x / length, 1e-12);
  // Down dip must point east to within 0.2 degrees, which leaves room for the meridian's tilt in
  // the plane.
  EXPECT_NEAR(std::atan2(surface.down_dip.y, surface.down_dip.x), 0, 0.2 * std::numbers::pi / 180);
  // The plane is centred on the middle of the surface projection.
  const std::vector<PlanePoint> outline = surface_outline(surface);
  // A trace of two points gives a parallelogram, and the mean of its four corners is its middle.
  // The tolerance of 1e-3 is one metre.
  ASSERT_EQ(outline.size(), 4u);
  double x = 0, y = 0;
  for (const PlanePoint p : outline) x += p.x / 4, y += p.y / 4;
  EXPECT_NEAR(x, 0, 1e-3);
  EXPECT_NEAR(y, 0, 1e-3);
  // A site east of the trace is on the hanging wall.
  EXPECT_GT(site_distances(surface, to_plane(surface.projection, {103.3, 31.25})).rx, 0);
  EXPECT_LT(site_distances(surface, to_plane(surface.projection, {102.7, 31.25})).rx, 0);
}

TEST(RupturePlane, AcrossTheAntimeridianIsTheSameAsElsewhere) {
  RuptureSurface here, there;
  ASSERT_EQ(make_rupture_surface(rupture({{10, -20}, {10.5, -19.6}}), here), "");
  // The same trace moved east by 169.8 degrees: 10.5 becomes 180.3, written as -179.7. Distances
  // on a sphere don't depend on longitude, so the edges must agree.
  ASSERT_EQ(make_rupture_surface(rupture({{179.8, -20}, {-179.7, -19.6}}), there), "");
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(here.top_edge[k].x, there.top_edge[k].x, 1e-9);
    EXPECT_NEAR(here.top_edge[k].y, there.top_edge[k].y, 1e-9);
  }
  // The centre's longitude runs on past 180 and is not wrapped to about -180. The trace's middle
  // is at 180.05; the tolerance covers the shift of the centre down dip.
  EXPECT_NEAR(there.projection.centre.lon, 180.05, 0.1);
}

}  // namespace
}  // namespace gmimp::scenario
