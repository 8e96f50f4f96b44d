// Longitude and latitude to kilometres east and north in a plane about a centre: the
// azimuthal equidistant projection of a sphere of radius 6371 km. Distances and
// azimuths from the centre are kept exactly. A distance from a site to a point of a
// rupture about the centre is changed by at most about 1e-5 of itself for a rupture 100
// km long, growing with the square of the rupture's size (3 m at 300 km; 1.6e-4, 49 m
// at 300 km, for 400 km), whatever the site's distance (docs/rupture.md).
#pragma once

#include <cmath>

namespace gmimp::scenario {

inline constexpr double earth_radius_km = 6371.0;

// A point of the Earth's surface in degrees.
struct GeoPoint {
  double lon = 0;
  double lat = 0;
};

// Whether `point` is a longitude and latitude in degrees that the distances take: a
// latitude from -90 to 90 and a longitude from -360 to 360 (NaN is neither).
inline bool on_the_map(GeoPoint point) {
  return std::fabs(point.lat) <= 90 && std::fabs(point.lon) <= 360;
}

// A point of the plane in km: x to the east, y to the north of the centre.
struct PlanePoint {
  double x = 0;
  double y = 0;
};

struct LocalProjection {
  GeoPoint centre;
  double sin_lat = 0;  // of the centre
  double cos_lat = 1;
};

// REQUIRES: -90 <= centre.lat <= 90, centre.lon finite.
LocalProjection projection_about(GeoPoint centre);

// The point in the plane; NaN within about 90 km of the antipode of the centre, where
// every direction is nearly as short. REQUIRES: -90 <= point.lat <= 90, |point.lon| < 2^52.
PlanePoint to_plane(const LocalProjection& projection, GeoPoint point);

// The point of the sphere placed at `point` (its longitude within 180 degrees of the
// centre's).
GeoPoint to_geographic(const LocalProjection& projection, PlanePoint point);

}  // namespace gmimp::scenario
