/*
 * Turns a fault trace, a dip and two depths into a rupture surface in a plane, or into one line of
 * text that says what is wrong. The geographic route checks the input, finds a centre on the
 * sphere, projects the trace about it and passes it to the planar route, which checks depths and
 * shape in its own right and builds the edges. An empty string means success throughout, and the
 * caller's surface is written only then. The outline is derived from the finished surface, both
 * for the check of its reach and for maps.
 */
#include "scenario/rupture_surface.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "scenario/angles.h"
#include "scenario/local_projection.h"
#include "scenario/number_text.h"
#include "scenario/trace_shape.h"

namespace gmimp::scenario {
namespace {

std::string point_text(GeoPoint p) {
  return joined({"(", shortest_text(p.lon), ", ", shortest_text(p.lat), ")"});
}

// Reports the first bad point only, its index counted from 0. The steps after it rely on this
// check: mean_point reads the first point without a test and divides by the number of points.
std::string coordinates_problem(const std::vector<GeoPoint>& trace) {
  if (trace.size() < 2) {
    return joined({"the trace has ", std::to_string(trace.size()),
                   trace.size() == 1 ? " point" : " points",
                   "; a rupture needs two or more (longitude, latitude)"});
  }
  for (std::size_t k = 0; k < trace.size(); ++k) {
    const GeoPoint p = trace[k];
    if (!on_the_map(p)) {
      return joined({"trace[", std::to_string(k), "] = ", point_text(p),
                     " is not a (longitude, latitude) in degrees, latitude from -90 to 90"});
    }
  }
  return {};
}

// Each test negates the wanted condition instead of stating the bad one, so that a NaN, for which
// every comparison is false, is refused too. The third test can compare with top_depth because the
// second has found it finite.
std::string depth_problem(double dip, double top_depth, double bottom_depth) {
  if (!(dip > 0 && dip <= 90)) {
    return joined({"dip = ", shortest_text(dip), " is outside 0 < dip <= 90 (degrees)"});
  }
  if (!(top_depth >= 0 && std::isfinite(top_depth))) {
    return joined({"top_depth = ", shortest_text(top_depth), " is not a depth of 0 km or more"});
  }
  if (!(bottom_depth > top_depth && std::isfinite(bottom_depth))) {
    return joined({"bottom_depth = ", shortest_text(bottom_depth),
                   " is not below top_depth = ", shortest_text(top_depth)});
  }
  return {};
}

PlanePoint plus(PlanePoint a, double scale, PlanePoint direction) {
  return {a.x + scale * direction.x, a.y + scale * direction.y};
}

double length(PlanePoint v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The horizontal unit vector down dip: perpendicular to the average strike, to its right.
PlanePoint down_dip_direction(const std::vector<PlanePoint>& trace) {
  // Only the two ends count; points between them do not turn the direction. A strike due north,
  // (0, 10), gives (1, 0), due east and so to the right. REQUIRES: the ends differ, since n is a
  // divisor.
  const PlanePoint strike{trace.back().x - trace.front().x, trace.back().y - trace.front().y};
  const double n = length(strike);
  return {strike.y / n, -strike.x / n};
}

// A dip of 90 has an exact cosine of 0 and so gives exactly 0: a vertical fault has no horizontal
// offset. At 45 degrees it is about 1, and it grows without bound towards 0, which depth_problem
// excludes.
double cotangent_degrees(double angle) {
  const SineCosine sc = sin_cos_degrees(angle);
  return sc.cosine / sc.sine;
}

// The mean of the points as unit vectors, as a point of the sphere, its longitude
// within 180 degrees of the first point's; and the length of that mean (1 when all the
// points are one, less the more they spread).
std::pair<GeoPoint, double> mean_point(const std::vector<GeoPoint>& points) {
  // Longitudes are taken from the first point, so a trace across the 180 degree meridian has no
  // jump: for 179 and -179 the difference of -358 has the sine and cosine of 2, and the mean comes
  // out at 180.
  const double lon0 = points.front().lon;
  double x = 0, y = 0, z = 0;
  for (const GeoPoint p : points) {
    const SineCosine lat = sin_cos_degrees(p.lat);
    const SineCosine lon = sin_cos_degrees(p.lon - lon0);
    x += lat.cosine * lon.cosine;
    y += lat.cosine * lon.sine;
    z += lat.sine;
  }
  const auto n = static_cast<double>(points.size());
  x /= n;
  y /= n;
  z /= n;
  const double degrees = 180 / pi;
  const double horizontal = std::sqrt(x * x + y * y);
  const GeoPoint centre{lon0 + degrees * arc_tangent2(y, x), degrees * arc_tangent2(z, horizontal)};
  return {centre, std::sqrt(x * x + y * y + z * z)};
}

std::vector<PlanePoint> in_plane(const LocalProjection& projection,
                                 const std::vector<GeoPoint>& points) {
  std::vector<PlanePoint> out;
  out.reserve(points.size());
  for (const GeoPoint p : points) out.push_back(to_plane(projection, p));
  return out;
}

std::string reach_text(double reach) {
  return joined({"the rupture reaches ", shortest_text(std::round(reach)),
                 " km from its centre; ruptures reaching up to ",
                 shortest_text(largest_rupture_reach_km), " km are handled"});
}

// Written so that a reach that is not a number is refused too.
std::string reach_problem(const RuptureSurface& surface) {
  // The corners are enough: along a straight side the distance from the origin, which is the
  // projection's centre, is largest at one of its ends.
  for (const PlanePoint p : surface_outline(surface)) {
    if (!(length(p) <= largest_rupture_reach_km)) return reach_text(length(p));
  }
  return {};
}

}  // namespace

std::string make_planar_rupture_surface(const LocalProjection& projection,
                                        std::vector<PlanePoint> trace, double dip, double top_depth,
                                        double bottom_depth, RuptureSurface& surface) {
  if (std::string problem = depth_problem(dip, top_depth, bottom_depth); !problem.empty()) {
    return problem;
  }
  if (trace.size() < 2) return "the trace has fewer than two points";
  if (std::string problem = trace_shape_problem(trace); !problem.empty()) return problem;
  const PlanePoint down_dip = down_dip_direction(trace);
  const double cotangent = cotangent_degrees(dip);
  // Filled apart and moved to the caller's surface as the last step, so that a refusal leaves that
  // surface as it was.
  RuptureSurface made;
  made.projection = projection;
  made.top_depth = top_depth;
  made.bottom_depth = bottom_depth;
  made.top_edge.reserve(trace.size());
  // With a top_depth of 5 km and a dip of 45 degrees each point moves about 5 km; with a top_depth
  // of 0 the top edge is the trace itself.
  for (const PlanePoint p : trace)
    made.top_edge.push_back(plus(p, top_depth * cotangent, down_dip));
  // Depths of 5 and 15 km at 45 degrees give a width of about 10 km. At 90 degrees it is 0, and
  // the two edges coincide in the plane.
  const double width = (bottom_depth - top_depth) * cotangent;
  made.down_dip = {width * down_dip.x, width * down_dip.y};
  // Only now may the trace be moved from: the top edge and the direction were computed from it.
  made.trace = std::move(trace);
  if (std::string problem = reach_problem(made); !problem.empty()) return problem;
  surface = std::move(made);
  return {};
}

std::string make_rupture_surface(const RuptureGeometry& rupture, RuptureSurface& surface) {
  if (std::string problem = coordinates_problem(rupture.trace); !problem.empty()) return problem;
  if (std::string problem = depth_problem(rupture.dip, rupture.top_depth, rupture.bottom_depth);
      !problem.empty()) {
    return problem;
  }
  const auto [mean, spread] = mean_point(rupture.trace);
  // Points within 1000 km of their mean lie within 9 degrees of it, where the mean of
  // the unit vectors is longer than cos(9 degrees); a shorter one leaves no centre to
  // speak of.
  if (!(spread > 0.98)) {
    return joined(
        {"the trace spreads over more than ", shortest_text(2 * largest_rupture_reach_km), " km"});
  }
  // First about the trace's mean, to find the down-dip direction; then about the middle
  // of the surface projection.
  const LocalProjection first = projection_about(mean);
  const std::vector<PlanePoint> first_trace = in_plane(first, rupture.trace);
  if (std::string problem = trace_shape_problem(first_trace); !problem.empty()) return problem;
  const double middle_offset =
      (rupture.top_depth + rupture.bottom_depth) / 2 * cotangent_degrees(rupture.dip);
  // Refused before a centre is placed so far off. Depths of 0 and 40 km at a dip of 1 degree have
  // their middle 20 km down and about 1146 km away.
  if (!(middle_offset <= largest_rupture_reach_km)) return reach_text(middle_offset);
  // The origin of the first plane is the mean of the trace, so the offset starts from {0, 0}.
  const PlanePoint middle = plus({0, 0}, middle_offset, down_dip_direction(first_trace));
  const LocalProjection projection = projection_about(to_geographic(first, middle));
  // The trace is projected afresh from its longitudes and latitudes, not shifted within the first
  // plane, because planes about two centres are different projections. The down-dip direction is
  // then found again in the new plane.
  return make_planar_rupture_surface(projection, in_plane(projection, rupture.trace), rupture.dip,
                                     rupture.top_depth, rupture.bottom_depth, surface);
}

std::vector<PlanePoint> surface_outline(const RuptureSurface& surface) {
  std::vector<PlanePoint> outline = surface.top_edge;
  // The test comes before the decrement, so the unsigned k runs from the last index down to 0.
  // Going backwards keeps the ring from crossing itself: a top edge A, B gives A, B, B', A',
  // without A repeated at the end.
  for (std::size_t k = surface.top_edge.size(); k-- > 0;) {
    outline.push_back(plus(surface.top_edge[k], 1, surface.down_dip));
  }
  return outline;
}

// The points go back through the projection, so they match the given ones only up to rounding, and
// a longitude may differ by a full turn: -10 can come back as 350 in a trace that starts at 350.
std::vector<GeoPoint> geographic_trace(const RuptureSurface& surface) {
  std::vector<GeoPoint> out;
  for (const PlanePoint p : surface.trace) out.push_back(to_geographic(surface.projection, p));
  return out;
}

std::vector<GeoPoint> geographic_outline(const RuptureSurface& surface) {
  std::vector<GeoPoint> out;
  for (const PlanePoint p : surface_outline(surface)) {
    out.push_back(to_geographic(surface.projection, p));
  }
  return out;
}

}  // namespace gmimp::scenario
