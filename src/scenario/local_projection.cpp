#include "scenario/local_projection.h"

#include <cmath>

#include "scenario/angles.h"

namespace gmimp::scenario {

LocalProjection projection_about(GeoPoint centre) {
  const SineCosine lat = sin_cos_degrees(centre.lat);
  return {centre, lat.sine, lat.cosine};
}

PlanePoint to_plane(const LocalProjection& projection, GeoPoint point) {
  const double dlon = point.lon - projection.centre.lon;
  const double cos_lat = sin_cos_degrees(point.lat).cosine;
  const SineCosine dlat = sin_cos_degrees(point.lat - projection.centre.lat);
  const double sin_dlon = sin_cos_degrees(dlon).sine;
  const double sin_half_dlon = sin_cos_degrees(dlon / 2).sine;
  // The usual forms, cos(lat0) sin(lat) - sin(lat0) cos(lat) cos(dlon) for the northing
  // and sin(lat0) sin(lat) + cos(lat0) cos(lat) cos(dlon) for the cosine of the angle c
  // from the centre, written with 1 - cos(dlon) = 2 sin^2(dlon/2) so that nothing
  // cancels for points near the centre.
  const double versine_part = 2 * cos_lat * sin_half_dlon * sin_half_dlon;
  const double east = cos_lat * sin_dlon;
  const double north = dlat.sine + projection.sin_lat * versine_part;
  const double cos_c = dlat.cosine - projection.cos_lat * versine_part;
  // Near the antipode every direction is nearly as short and the projection falls
  // apart: no place within about 90 km of it.
  if (!(cos_c > -0.9999)) return {NAN, NAN};
  const double sin_c = std::sqrt(east * east + north * north);
  if (!(sin_c > 0)) return {0, 0};
  // The plane keeps the angle c itself as the distance: a scale of c / sin(c).
  const double scale = earth_radius_km * arc_tangent2(sin_c, cos_c) / sin_c;
  return {scale * east, scale * north};
}

GeoPoint to_geographic(const LocalProjection& projection, PlanePoint point) {
  const double rho = std::sqrt(point.x * point.x + point.y * point.y);
  if (!(rho > 0)) return projection.centre;
  const SineCosine c = sin_cos_radians(rho / earth_radius_km);
  const double east = point.x / rho;
  const double north = point.y / rho;
  // The point as a unit vector in axes turned by the centre's longitude: the first
  // towards the centre's meridian at the equator, the second to the east, the third
  // to the north pole.
  const double along = c.cosine * projection.cos_lat - c.sine * north * projection.sin_lat;
  const double across = c.sine * east;
  const double up = c.cosine * projection.sin_lat + c.sine * north * projection.cos_lat;
  const double degrees = 180 / pi;
  const double lat = degrees * arc_tangent2(up, std::sqrt(along * along + across * across));
  const double lon = projection.centre.lon + degrees * arc_tangent2(across, along);
  return {lon, lat};
}

}  // namespace gmimp::scenario
