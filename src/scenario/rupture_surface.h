// A rupture as a practitioner describes it, a fault trace with a dip and two depths,
// and the rupture's surface in a plane about it.
//
// The trace is the fault's line at the ground, its points in the strike direction; the
// fault dips to the right of the strike (Aki and Richards). The fault is the trace
// moved down dip along one horizontal direction, perpendicular to the average strike
// (from the trace's first point to its last); the rupture is the part of it between
// top_depth and bottom_depth. So its top edge lies top_depth / tan(dip) from the trace on
// the dip side, and each segment of the trace sweeps a parallelogram.
#pragma once

#include <string>
#include <vector>

#include "scenario/local_projection.h"

namespace gmimp::scenario {

struct RuptureGeometry {
  std::vector<GeoPoint> trace;  // two or more points, in the strike direction
  double dip = 90;              // degrees below the horizontal, 0 < dip <= 90
  double top_depth = 0;         // km, 0 or more
  double bottom_depth = 0;      // km, below top_depth
};

// The rupture in its plane (km east and north of the projection's centre, depths in
// km down).
struct RuptureSurface {
  LocalProjection projection;
  std::vector<PlanePoint> trace;
  std::vector<PlanePoint> top_edge;  // the top edge's surface projection, point by point
  PlanePoint down_dip;               // from the top edge to the bottom edge, horizontally
  double top_depth = 0;
  double bottom_depth = 0;
};

// The farthest a rupture's surface projection may reach from its centre, in km: the
// projection's accuracy is stated up to there.
inline constexpr double largest_rupture_reach_km = 1000;

// Makes the rupture's surface in the plane of the azimuthal equidistant projection about
// its centre: the mean of the trace's points on the sphere, moved down dip by the
// horizontal offset of the rupture's middle depth. Returns what is wrong with the
// rupture, in one line that names it and its value, or empty when `surface` is made:
// fewer than two trace points, a coordinate that is not a number, a latitude beyond a
// pole or a longitude beyond +-360, a dip outside 0 < dip <= 90, a top_depth below 0, a
// bottom_depth not below top_depth, a trace shape of trace_shape_problem, a rupture
// whose surface projection reaches more than largest_rupture_reach_km from its centre.
std::string make_rupture_surface(const RuptureGeometry& rupture, RuptureSurface& surface);

// The same for a trace already in a plane (km), with `projection` as given (for tests,
// and for ruptures drawn in km): the checks of dip, depths, shape and reach.
std::string make_planar_rupture_surface(const LocalProjection& projection,
                                        std::vector<PlanePoint> trace, double dip, double top_depth,
                                        double bottom_depth, RuptureSurface& surface);

// The outline of the rupture's surface projection: the top edge, then the bottom edge
// backwards.
std::vector<PlanePoint> surface_outline(const RuptureSurface& surface);

// The trace and that outline as longitudes and latitudes, for a map.
std::vector<GeoPoint> geographic_trace(const RuptureSurface& surface);
std::vector<GeoPoint> geographic_outline(const RuptureSurface& surface);

}  // namespace gmimp::scenario
