// The scenario map: one intensity measure of one scenario (magnitude, fault type, event
// type, site class) on a longitude-latitude grid around a rupture, each point's value the
// model's prediction at the point's rupture distance, exactly as the program and the
// Python module's predict compute it there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/categorical_terms.h"
#include "model/coefficient_table.h"
#include "scenario/rupture_surface.h"
#include "scenario/site_distances.h"
#include "textio/outcome.h"

namespace gmimp::scenario {

// The grid's axes, in degrees, each increasing; point (i, j) is (lon[i], lat[j]).
struct MapGrid {
  std::vector<double> lon;
  std::vector<double> lat;
};

// The grid that covers the rupture's surface projection and `margin_km` around it on
// every side: the box of those points in the rupture's plane, its outline turned into
// longitudes and latitudes, and the smallest longitude-latitude box that holds that
// outline (latitudes no further than the poles), with `n_lon` and `n_lat` points evenly
// spaced from edge to edge. REQUIRES: margin_km >= 0; n_lon, n_lat >= 2.
MapGrid map_grid_around(const RuptureSurface& surface, double margin_km, int n_lon, int n_lat);

struct MapScenario {
  float Mw = 7;
  CodeLines codes;  // the fault type, site class and event type, matched
  int measure = 1;  // 1 to n_measures
  float epsilon = 0;
  bool allow_outside_range = false;
};

// The map's points in order of latitude, then longitude: point (i, j) at j * n_lon + i.
struct MapValues {
  std::vector<SiteDistances> distances;
  // exp(ln_median + epsilon·sigma) at the binary32 number nearest to the point's Rrup
  // (value_at_epsilon: the median for epsilon 0, median_plus_sigma for 1); NaN where
  // that distance is outside the model's range (above 0, up to 200 km), unless the
  // scenario allows it.
  std::vector<float> values;
};

// The map of `scenario` on `grid`. The distances are computed in the caller's
// floating-point environment, the predictions in the program's. Stops, as predict does,
// with the Mw message for a magnitude outside 4.0 to 7.8 (unless allowed) and with a
// code's message for the first code that selects no line; then `values` is left empty.
// REQUIRES: table.K >= coefficient_lines_used; 1 <= scenario.measure <= n_measures.
Outcome scenario_map_values(const CoefficientTable& table, const RuptureSurface& surface,
                            const MapGrid& grid, const MapScenario& scenario, MapValues& values);

// The scenario in words, for the map's title: "Mw 7.2, fault type TF, event type M".
// REQUIRES: the fault type and event type of `scenario.codes` select lines.
std::string scenario_words(const MapScenario& scenario);

}  // namespace gmimp::scenario
