// Whether a fault trace, in a plane, has the shape of a line one can sweep down dip: no
// repeated points, no crossing, no turning back.
#pragma once

#include <string>
#include <vector>

#include "scenario/local_projection.h"

namespace gmimp::scenario {

// Points of a trace closer than this (km) are the same point.
inline constexpr double same_point_km = 1e-6;

// What is wrong with the trace's shape, in one line that names the points by their
// index (trace[k]), or empty: neighbouring points closer than same_point_km, ends that
// coincide (no average strike), two segments that are not neighbours meeting or
// crossing, two neighbouring segments that lie on one another.
// REQUIRES: trace.size() >= 2.
std::string trace_shape_problem(const std::vector<PlanePoint>& trace);

}  // namespace gmimp::scenario
