/*
 * Examines a polyline in the plane in four passes and words the first problem it finds. Coincident
 * neighbours are looked for first, then coincident ends, folds at inner points, and last contacts
 * between segments that are not neighbours. The order matters: a segment of zero length makes each
 * cross product with it 0, so the later passes rely on the first having ruled such segments out.
 */
#include "scenario/trace_shape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "scenario/number_text.h"

namespace gmimp::scenario {
namespace {

// Positive where o, a, b turn counterclockwise (x right, y up), 0 where they are collinear: (0,0),
// (1,0), (0,1) gives 1.
double cross(PlanePoint o, PlanePoint a, PlanePoint b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double distance(PlanePoint a, PlanePoint b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

int sign(double v) { return (v > 0) - (v < 0); }

// Whether p, collinear with segment ab, lies within its bounding box.
bool within(PlanePoint a, PlanePoint b, PlanePoint p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Whether the closed segments ab and cd have a point in common.
bool segments_meet(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d) {
  const int o1 = sign(cross(a, b, c));
  const int o2 = sign(cross(a, b, d));
  const int o3 = sign(cross(c, d, a));
  const int o4 = sign(cross(c, d, b));
  // A sign of 0 differs from 1 or -1, so an end touching the other segment's inside can pass here;
  // four collinear points give all zeros and are left to the box tests below.
  if (o1 != o2 && o3 != o4) return true;
  return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) ||
         (o3 == 0 && within(c, d, a)) || (o4 == 0 && within(c, d, b));
}

std::string index(std::size_t k) { return joined({"trace[", std::to_string(k), "]"}); }

std::string segment(std::size_t k) { return joined({index(k), " to ", index(k + 1)}); }

}  // namespace

std::string trace_shape_problem(const std::vector<PlanePoint>& trace) {
  const std::size_t n = trace.size();
  for (std::size_t k = 0; k + 1 < n; ++k) {
    if (distance(trace[k], trace[k + 1]) < same_point_km) {
      return joined({index(k), " and ", index(k + 1), " are the same point"});
    }
  }
  if (distance(trace.front(), trace.back()) < same_point_km) {
    return "the trace ends where it begins, so it has no average strike (from its first point "
           "to its last)";
  }
  for (std::size_t k = 0; k + 2 < n; ++k) {
    const PlanePoint a = trace[k];
    const PlanePoint b = trace[k + 1];
    const PlanePoint c = trace[k + 2];
    // A straight continuation has a zero cross product too; the negative dot product marks the
    // fold. For x = 0, 2, 1 on one line it is 2 * -1 = -2.
    const bool turns_back =
        cross(a, b, c) == 0 && (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0;
    if (turns_back) return joined({"the trace turns back on itself at ", index(k + 1)});
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // Starts at i + 2 because neighbouring segments share a point and would count as meeting.
    for (std::size_t j = i + 2; j + 1 < n; ++j) {
      if (segments_meet(trace[i], trace[i + 1], trace[j], trace[j + 1])) {
        return joined({"the trace crosses itself: ", segment(i), " meets ", segment(j)});
      }
    }
  }
  return {};
}

}  // namespace gmimp::scenario
