// The distances of a site at the ground from a rupture, in km, in binary64.
#pragma once

#include <span>

#include "scenario/local_projection.h"
#include "scenario/rupture_surface.h"

namespace gmimp::scenario {

struct SiteDistances {
  double rrup = 0;  // to the nearest point of the rupture
  double rjb = 0;   // Joyner-Boore: to the nearest point of its surface projection, 0 above it
  double rx = 0;    // perpendicular to the strike from the top edge, positive on the hanging wall
};

// The distances of the site at `site` (in the surface's plane, at depth 0).
//
// Rrup and Rjb are the minimum over the parallelograms that the trace's segments sweep.
// Rx is measured from the top edge's surface projection extended beyond its ends along
// its first and last segments: the distance to the nearest of its pieces (for a trace of
// one segment, the whole line), positive on the right of the edge (the dip side). The
// side is that of the nearest piece's line where the site lies beside the piece; where
// the nearest point is a bend of the edge, the side of the edge at the bend (inside a
// right turn is right, outside a left turn is right). On a tie the piece the site lies
// beside, then the earlier piece.
SiteDistances site_distances(const RuptureSurface& surface, PlanePoint site);

// The distances of sites given by longitude and latitude, element by element.
// REQUIRES: lon, lat and out of one size; every site on_the_map.
void geographic_site_distances(const RuptureSurface& surface, std::span<const double> lon,
                               std::span<const double> lat, std::span<SiteDistances> out);

}  // namespace gmimp::scenario
