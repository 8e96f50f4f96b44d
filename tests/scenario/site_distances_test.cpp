#include "scenario/site_distances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace gmimp::scenario {
namespace {

// A rupture drawn in km, in a plane about (0, 0).
RuptureSurface planar(std::vector<PlanePoint> trace, double dip, double top, double bottom) {
  RuptureSurface surface;
  const std::string problem = make_planar_rupture_surface(
      projection_about({0, 0}), std::move(trace), dip, top, bottom, surface);
  EXPECT_EQ(problem, "");
  return surface;
}

struct ClosedForm {
  const char* what;
  std::vector<PlanePoint> trace;
  double dip, top, bottom;
  PlanePoint site;
  double rrup, rjb, rx;
};

const double root3 = std::sqrt(3.0);
const double sin45 = std::sqrt(0.5);

// A trace from (0, 0) to (40, 0) strikes east and dips south: the hanging wall is y < 0.
// For a site at r km south of the trace above a plane of dip d, the plane lies r tan(d)
// below it, and the perpendicular from the site meets it r cos^2(d) from the trace, at a
// distance r sin(d).
const std::vector<ClosedForm> closed_forms = {
    {"above a point of a dipping plane: Rrup = r sin(dip)",
     {{0, 0}, {40, 0}},
     45,
     2,
     20,
     {20, -10},
     10 * sin45,
     0,
     8},
    {"vertical fault, footwall side: Rrup^2 = Rjb^2 + ztor^2",
     {{0, 0}, {40, 0}},
     90,
     3,
     15,
     {20, 7},
     std::sqrt(58.0),
     7,
     -7},
    {"vertical fault, the other side",
     {{0, 0}, {40, 0}},
     90,
     3,
     15,
     {20, -7},
     std::sqrt(58.0),
     7,
     7},
    {"vertical fault, beyond the end",
     {{0, 0}, {40, 0}},
     90,
     3,
     15,
     {50, 4},
     std::sqrt(100.0 + 16 + 9),
     std::sqrt(116.0),
     -4},
    {"vertical fault, before the start on the hanging-wall side",
     {{0, 0}, {40, 0}},
     90,
     0,
     10,
     {-10, -10},
     std::sqrt(200.0),
     std::sqrt(200.0),
     10},
    {"on the trace of a surface rupture", {{0, 0}, {40, 0}}, 60, 0, 10, {15, 0}, 0, 0, 0},
    {"footwall of a dipping plane: nearest the top edge",
     {{0, 0}, {40, 0}},
     30,
     4,
     12,
     {20, 5},
     std::hypot(5 + 4 * root3, 4.0),
     5 + 4 * root3,
     -(5 + 4 * root3)},
    {"hanging wall beyond the bottom edge: nearest the bottom edge",
     {{0, 0}, {40, 0}},
     30,
     4,
     12,
     {20, -40},
     std::hypot(40 - 12 * root3, 12.0),
     40 - 12 * root3,
     40 - 4 * root3},
    {"on the strike line beyond the end: nearest the top edge's end",
     {{0, 0}, {40, 0}},
     30,
     4,
     12,
     {50, 0},
     std::sqrt(100 + 48 + 16.0),
     std::sqrt(100 + 48.0),
     -4 * root3},
    // A trace bent to the right, east then south, vertical, 2 to 12 km deep.
    {"bent trace, beside the first segment",
     {{0, 0}, {10, 0}, {10, -10}},
     90,
     2,
     12,
     {5, 3},
     std::sqrt(13.0),
     3,
     -3},
    {"bent trace, inside the bend",
     {{0, 0}, {10, 0}, {10, -10}},
     90,
     2,
     12,
     {7, -2},
     std::sqrt(8.0),
     2,
     2},
    {"bent trace, outside the bend: nearest the corner",
     {{0, 0}, {10, 0}, {10, -10}},
     90,
     2,
     12,
     {13, 4},
     std::sqrt(29.0),
     5,
     -5},
    // Beyond the first segment's end and beside the second at the same distance: the
    // side is the second's, the one the site lies beside.
    {"bent trace, level with the corner beyond the first segment",
     {{0, 0}, {10, 0}, {10, -10}},
     90,
     2,
     12,
     {13, 0},
     std::sqrt(13.0),
     3,
     -3},
    {"bent trace, beside the second segment",
     {{0, 0}, {10, 0}, {10, -10}},
     90,
     2,
     12,
     {12, -5},
     std::sqrt(8.0),
     2,
     -2},
    {"bent trace, on the last segment's line beyond its end",
     {{0, 0}, {10, 0}, {10, -10}},
     90,
     2,
     12,
     {10, -15},
     std::sqrt(29.0),
     5,
     0},
};

TEST(SiteDistances, AgreeWithClosedForms) {
  for (const ClosedForm& c : closed_forms) {
    SCOPED_TRACE(c.what);
    const SiteDistances d = site_distances(planar(c.trace, c.dip, c.top, c.bottom), c.site);
    EXPECT_NEAR(d.rrup, c.rrup, 1e-12);
    EXPECT_NEAR(d.rjb, c.rjb, 1e-12);
    EXPECT_NEAR(d.rx, c.rx, 1e-12);
  }
}

TEST(SiteDistances, OfAVerticalFaultAreRjbAndTheTopDepthInQuadrature) {
  std::mt19937_64 random(34);
  std::uniform_real_distribution<double> coordinate(-60, 60);
  const RuptureSurface surface = planar({{-20, 5}, {0, 0}, {15, 10}, {30, 12}}, 90, 6.5, 18);
  for (int n = 0; n < 1000; ++n) {
    const SiteDistances d = site_distances(surface, {coordinate(random), coordinate(random)});
    EXPECT_NEAR(d.rrup, std::hypot(d.rjb, 6.5), 1e-12);
    EXPECT_NEAR(std::fabs(d.rx) <= d.rjb + 1e-12, true, 0);
  }
}

// ---- Against a brute-force minimum over a fine sampling of each parallelogram.

struct RandomRupture {
  std::vector<PlanePoint> trace;
  double dip, top, bottom;
};

RandomRupture random_rupture(std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  RandomRupture r;
  const int points = 2 + static_cast<int>(unit(random) * 4);
  double heading = unit(random) * 2 * std::numbers::pi;
  PlanePoint p{unit(random) * 20 - 10, unit(random) * 20 - 10};
  r.trace.push_back(p);
  for (int k = 1; k < points; ++k) {
    const double length = 3 + unit(random) * 40;
    p = {p.x + length * std::cos(heading), p.y + length * std::sin(heading)};
    r.trace.push_back(p);
    heading += (unit(random) - 0.5) * 2.4;
  }
  const double pick = unit(random);
  r.dip = pick < 0.15 ? 90 : 8 + unit(random) * 82;
  r.top = unit(random) < 0.3 ? 0 : unit(random) * 8;
  r.bottom = r.top + 1 + unit(random) * (r.dip < 30 ? 12 : 25);
  return r;
}

struct Brute {
  double rrup = INFINITY, rrup_error = 0;
  double rjb = INFINITY, rjb_error = 0;
};

// The nearest sample of each parallelogram, (n + 1) by (n + 1) points, and how far a point of the
// parallelogram may lie from its nearest sample: half a cell's longer diagonal.
Brute brute_force(const RandomRupture& r, PlanePoint site, int n) {
  const double cotangent =
      std::cos(r.dip * std::numbers::pi / 180) / std::sin(r.dip * std::numbers::pi / 180);
  const double c = r.dip == 90 ? 0 : cotangent;
  const PlanePoint s{r.trace.back().x - r.trace.front().x, r.trace.back().y - r.trace.front().y};
  const double ls = std::hypot(s.x, s.y);
  const PlanePoint down{s.y / ls, -s.x / ls};
  Brute b;
  for (std::size_t k = 0; k + 1 < r.trace.size(); ++k) {
    const double ax = r.trace[k + 1].x - r.trace[k].x, ay = r.trace[k + 1].y - r.trace[k].y;
    const double bx = (r.bottom - r.top) * c * down.x, by = (r.bottom - r.top) * c * down.y;
    const double bz = r.bottom - r.top;
    const double ox = r.trace[k].x + r.top * c * down.x, oy = r.trace[k].y + r.top * c * down.y;
    for (int i = 0; i <= n; ++i) {
      for (int j = 0; j <= n; ++j) {
        const double u = static_cast<double>(i) / n, v = static_cast<double>(j) / n;
        const double x = ox + u * ax + v * bx - site.x, y = oy + u * ay + v * by - site.y;
        const double z = r.top + v * bz;
        b.rrup = std::min(b.rrup, x * x + y * y + z * z);
        b.rjb = std::min(b.rjb, x * x + y * y);
      }
    }
    const auto half_diagonal = [n](double ex, double ey, double ez, double fx, double fy,
                                   double fz) {
      return 0.5 *
             std::max(std::hypot(ex + fx, ey + fy, ez + fz),
                      std::hypot(ex - fx, ey - fy, ez - fz)) /
             n;
    };
    b.rrup_error = std::max(b.rrup_error, half_diagonal(ax, ay, 0, bx, by, bz));
    b.rjb_error = std::max(b.rjb_error, half_diagonal(ax, ay, 0, bx, by, 0));
  }
  b.rrup = std::sqrt(b.rrup);
  b.rjb = std::sqrt(b.rjb);
  return b;
}

// |Rx| is the distance to the top edge's trace extended at both ends, far enough that
// no point beyond can be nearer than the top edge itself; its sign is the side of the
// piece that holds the nearest sample (positive on the right).
double brute_rx(const RuptureSurface& surface, PlanePoint site, double step) {
  std::vector<PlanePoint> line = surface.top_edge;
  double reach = 0;
  for (const PlanePoint p : line) reach = std::max(reach, std::hypot(p.x - site.x, p.y - site.y));
  const auto extended = [reach](PlanePoint from, PlanePoint to) {
    const double l = std::hypot(to.x - from.x, to.y - from.y);
    return PlanePoint{to.x + 2 * reach * (to.x - from.x) / l,
                      to.y + 2 * reach * (to.y - from.y) / l};
  };
  line.insert(line.begin(), extended(line[1], line[0]));
  line.push_back(extended(line[line.size() - 2], line.back()));
  double nearest = INFINITY;
  double side = 0;
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const double ex = line[k + 1].x - line[k].x, ey = line[k + 1].y - line[k].y;
    const int n = static_cast<int>(std::ceil(std::hypot(ex, ey) / step));
    for (int i = 0; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      const double x = line[k].x + t * ex - site.x;
      const double y = line[k].y + t * ey - site.y;
      if (x * x + y * y < nearest) {
        nearest = x * x + y * y;
        side = (site.x - line[k].x) * ey - (site.y - line[k].y) * ex;
      }
    }
  }
  return side < 0 ? -std::sqrt(nearest) : std::sqrt(nearest);
}

TEST(SiteDistances, AgreeWithABruteForceSamplingOfThousandsOfRandomRuptures) {
  std::mt19937_64 random(20260101);
  std::uniform_real_distribution<double> unit(0, 1);
  int ruptures = 0, sites = 0, inside = 0, hanging = 0;
  while (ruptures < 1500) {
    const RandomRupture r = random_rupture(random);
    RuptureSurface surface;
    if (!make_planar_rupture_surface(projection_about({0, 0}), r.trace, r.dip, r.top, r.bottom,
                                     surface)
             .empty()) {
      continue;
    }
    ++ruptures;
    for (int s = 0; s < 4; ++s) {
      // Sites near the rupture, some right above it.
      const PlanePoint centre = surface.top_edge[static_cast<std::size_t>(
          unit(random) * static_cast<double>(surface.top_edge.size() - 1))];
      const double spread = s < 2 ? 15 : 80;
      const PlanePoint site{centre.x + (unit(random) - 0.5) * 2 * spread,
                            centre.y + (unit(random) - 0.5) * 2 * spread};
      const SiteDistances d = site_distances(surface, site);
      const Brute b = brute_force(r, site, 100);
      ++sites;
      inside += d.rjb == 0;
      hanging += d.rx > 0;
      SCOPED_TRACE(testing::Message()
                   << "rupture " << ruptures << " site (" << site.x << ", " << site.y << ")");
      // No sample is nearer than the nearest point, and the nearest point is no nearer
      // than the sampling allows.
      ASSERT_LE(d.rrup, b.rrup + 1e-9);
      ASSERT_GE(d.rrup, b.rrup - b.rrup_error - 1e-9);
      ASSERT_LE(d.rjb, b.rjb + 1e-9);
      ASSERT_GE(d.rjb, b.rjb - b.rjb_error - 1e-9);
      ASSERT_LE(d.rjb, d.rrup + 1e-9);
      const double step = 0.05;
      const double rx = brute_rx(surface, site, step);
      ASSERT_LE(std::fabs(d.rx), std::fabs(rx) + 1e-9);
      ASSERT_GE(std::fabs(d.rx), std::fabs(rx) - step / 2 - 1e-9);
      if (std::fabs(rx) > step) {
        ASSERT_EQ(d.rx > 0, rx > 0);
      }
    }
  }
  // The sampling met sites above ruptures and on both walls.
  EXPECT_GT(inside, 100);
  EXPECT_GT(hanging, 1000);
  EXPECT_GT(sites - hanging, 1000);
}

}  // namespace
}  // namespace gmimp::scenario
