/*
 * Lays a longitude and latitude grid around a rupture and computes a predicted value at each of
 * its points. Distances to the surface come first, are rounded to binary32, and then go one by one
 * through a scenario prepared once. Results stand row by row, latitude by latitude, so the point
 * with longitude i and latitude j is at j * n_lon + i. The output is filled only when every step
 * has succeeded.
 */
#include "scenario/scenario_map.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "model/application_range.h"
#include "model/prediction.h"
#include "model/scenario_terms.h"
#include "platform/float_environment.h"
#include "scenario/number_text.h"

namespace gmimp::scenario {
namespace {

// n values from `low` to `high`, each computed from its index alone.
std::vector<double> evenly_spaced(double low, double high, int n) {
  // REQUIRES: n of 1 or more, since back() needs an element. From 0 to 10 with n = 5 the values
  // are 0, 2.5, 5, 7.5 and 10.
  std::vector<double> axis(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    axis[static_cast<std::size_t>(k)] = low + (high - low) * k / (n - 1);
  }
  // Set outright, so that rounding in the formula cannot leave the end a bit off; for n = 1 it
  // also replaces the loop's 0 / 0.
  axis.back() = high;
  return axis;
}

struct PlaneBox {
  double west, east, south, north;
};

PlaneBox box_around(const RuptureSurface& surface, double margin_km) {
  // Starts inside out, so that the first point sets all four sides.
  PlaneBox box{INFINITY, -INFINITY, INFINITY, -INFINITY};
  for (const PlanePoint p : surface_outline(surface)) {
    box.west = std::min(box.west, p.x);
    box.east = std::max(box.east, p.x);
    box.south = std::min(box.south, p.y);
    box.north = std::max(box.north, p.y);
  }
  return {box.west - margin_km, box.east + margin_km, box.south - margin_km, box.north + margin_km};
}

}  // namespace

MapGrid map_grid_around(const RuptureSurface& surface, double margin_km, int n_lon, int n_lat) {
  const PlaneBox box = box_around(surface, margin_km);
  // The box's outline, every side in steps, as longitudes and latitudes.
  constexpr int steps = 64;
  double lon_min = INFINITY, lon_max = -INFINITY, lat_min = INFINITY, lat_max = -INFINITY;
  // The corners alone would not do: a straight side in the plane is in general curved in longitude
  // and latitude, and its extreme may lie between them.
  for (int k = 0; k <= steps; ++k) {
    const double f = static_cast<double>(k) / steps;
    const double x = box.west + (box.east - box.west) * f;
    const double y = box.south + (box.north - box.south) * f;
    for (const PlanePoint p : {PlanePoint{x, box.south}, PlanePoint{x, box.north},
                               PlanePoint{box.west, y}, PlanePoint{box.east, y}}) {
      const GeoPoint g = to_geographic(surface.projection, p);
      lon_min = std::min(lon_min, g.lon);
      lon_max = std::max(lon_max, g.lon);
      lat_min = std::min(lat_min, g.lat);
      lat_max = std::max(lat_max, g.lat);
    }
  }
  // The latitudes are held to the range that to_plane requires, should rounding carry one past a
  // pole.
  return {evenly_spaced(lon_min, lon_max, n_lon),
          evenly_spaced(std::max(lat_min, -90.0), std::min(lat_max, 90.0), n_lat)};
}

Outcome scenario_map_values(const CoefficientTable& table, const RuptureSurface& surface,
                            const MapGrid& grid, const MapScenario& scenario, MapValues& values) {
  // Cleared before any check, so that a refusal leaves no values of an earlier scenario behind.
  values = {};
  if (!scenario.allow_outside_range) {
    if (Outcome checked = check_Mw(scenario.Mw); !checked.goes_on()) return checked;
  }
  const std::size_t n_lon = grid.lon.size();
  std::vector<SiteDistances> distances(n_lon * grid.lat.size());
  std::vector<double> lat_row(n_lon);
  for (std::size_t j = 0; j < grid.lat.size(); ++j) {
    // The distances are asked for one row at a time, with the row's single latitude repeated
    // beside each longitude.
    std::fill(lat_row.begin(), lat_row.end(), grid.lat[j]);
    geographic_site_distances(surface, grid.lon, lat_row,
                              std::span(distances).subspan(j * n_lon, n_lon));
  }
  // Each distance rounded to binary32 before the program's environment is entered, as
  // numpy rounds the distances given to predict (a subnormal one is kept).
  std::vector<float> R(distances.size());
  for (std::size_t k = 0; k < distances.size(); ++k) R[k] = static_cast<float>(distances[k].rrup);
  // Lives until the function returns, so the preparation and the predictions run under it, while
  // the distances and their rounding above do not.
  const ScopedProgramFloatEnvironment as_the_program_runs;
  ScenarioTerms terms;
  if (Outcome prepared = prepare_scenario(table, scenario.Mw, scenario.codes, terms);
      !prepared.goes_on()) {
    return prepared;
  }
  std::vector<float> map(distances.size());
  for (std::size_t k = 0; k < distances.size(); ++k) {
    // A distance out of range blanks its own point and does not refuse the map; the point keeps
    // its place, so the indices still match the grid.
    if (!scenario.allow_outside_range && !Rrup_in_range(R[k])) {
      map[k] = NAN;
      continue;
    }
    const Prediction p = predict_prepared(terms, scenario.measure, R[k]);
    map[k] = value_at_epsilon(p.ln_median, p.sigma, scenario.epsilon);
  }
  values.distances = std::move(distances);
  values.values = std::move(map);
  return Outcome::go_on();
}

std::string scenario_words(const MapScenario& scenario) {
  std::string words = "Mw ";
  append_shortest(words, scenario.Mw);
  words += ", fault type ";
  // REQUIRES: both codes are set, as they are dereferenced without a test.
  words += literal_of(*scenario.codes.fault_type);
  words += ", event type ";
  words += literal_of(*scenario.codes.event_type);
  return words;
}

}  // namespace gmimp::scenario
