/*
 * Checks the map of predicted values over a longitude and latitude grid around a rupture. Each
 * grid point is worked out again on its own path, from to_plane and site_distances to
 * predict_intensity, and must match the map's stored distance and value exactly. Other tests check
 * that bad input stops the map with the same messages as a prediction, and that the grid's border
 * keeps the requested margin from the rupture. All of them use the surface from test_rupture.
 */
#include "scenario/scenario_map.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "binary32_reference.h"
#include "model/prediction.h"
#include "textio/endings.h"

namespace gmimp::scenario {
namespace {

RuptureSurface test_rupture() {
  RuptureSurface surface;
  EXPECT_EQ(
      make_rupture_surface({{{103.0, 31.0}, {103.4, 31.35}, {103.9, 31.6}}, 40, 1, 18}, surface),
      "");
  return surface;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

TEST(ScenarioMap, EachValueIsThePredictionAtThePointsRuptureDistance) {
  reference::Inputs inputs(34);
  const CoefficientTable table = reference::random_table(inputs);
  const RuptureSurface surface = test_rupture();
  // A margin of 240 km puts the border beyond the 200 km limit, so the map has points both with
  // and without a value.
  const MapGrid grid = map_grid_around(surface, 240, 41, 37);
  // 0 and 1 must give the median and the median plus sigma as output_values has them; -0.7 takes
  // the general formula.
  for (const float epsilon : {0.0f, 1.0f, -0.7f}) {
    MapScenario scenario;
    scenario.Mw = 6.6f;
    scenario.codes = code_lines("A", "NS", "III");
    scenario.measure = 7;
    scenario.epsilon = epsilon;
    MapValues values;
    ASSERT_TRUE(scenario_map_values(table, surface, grid, scenario, values).goes_on());
    ASSERT_EQ(values.values.size(), std::size_t{41} * 37);
    int outside = 0;
    for (std::size_t j = 0; j < grid.lat.size(); ++j) {
      for (std::size_t i = 0; i < grid.lon.size(); ++i) {
        // Values are stored row by row from the first latitude, with longitude running fastest:
        // with 41 longitudes, j = 2 and i = 3 give 85.
        const std::size_t k = j * grid.lon.size() + i;
        const SiteDistances d =
            site_distances(surface, to_plane(surface.projection, {grid.lon[i], grid.lat[j]}));
        ASSERT_EQ(values.distances[k].rrup, d.rrup);
        ASSERT_EQ(values.distances[k].rx, d.rx);
        // The distance is narrowed to float before the limit is tested and before the prediction.
        // Doing either in double could change the last bit of a value or the side of 200 a point
        // falls on.
        const auto R = static_cast<float>(d.rrup);
        if (R > 200.0f) {
          ++outside;
          ASSERT_TRUE(std::isnan(values.values[k]));
          continue;
        }
        Prediction p;
        ASSERT_TRUE(predict_intensity(table, 7, 6.6f, R, Code::from("A"), Code::from("NS"),
                                      Code::from("III"), p)
                        .goes_on());
        const OutputValues out = output_values(p);
        const float expected = epsilon == 0   ? out.median
                               : epsilon == 1 ? out.median_plus_sigma
                                              : value_at_epsilon(p.ln_median, p.sigma, epsilon);
        ASSERT_EQ(bits(values.values[k]), bits(expected)) << k;
      }
    }
    // Without a point beyond 200 km the NaN branch would go untested.
    EXPECT_GT(outside, 0);
  }
}

TEST(ScenarioMap, StopsAsPredictDoes) {
  reference::Inputs inputs(35);
  const CoefficientTable table = reference::random_table(inputs);
  const RuptureSurface surface = test_rupture();
  const MapGrid grid = map_grid_around(surface, 10, 3, 3);
  MapScenario scenario;
  scenario.codes = code_lines("M", "TF", "II");
  MapValues values;
  scenario.Mw = 7.9f;
  EXPECT_EQ(scenario_map_values(table, surface, grid, scenario, values).message(), Mw_message);
  // A refused scenario leaves no values behind.
  EXPECT_TRUE(values.values.empty());
  // The same magnitude of 7.9 now passes, and the 3 by 3 grid gives 9 values.
  scenario.allow_outside_range = true;
  EXPECT_TRUE(scenario_map_values(table, surface, grid, scenario, values).goes_on());
  EXPECT_EQ(values.values.size(), 9u);
  // Both XX and IV are unknown codes, and the fault type is the one reported. allow_outside_range
  // is still set, so it does not excuse a bad code.
  scenario.codes = code_lines("M", "XX", "IV");
  EXPECT_EQ(scenario_map_values(table, surface, grid, scenario, values).message(),
            fault_type_message);
}

TEST(ScenarioMap, GridReachesTheMarginAroundTheRupture) {
  const RuptureSurface surface = test_rupture();
  const MapGrid grid = map_grid_around(surface, 75, 30, 20);
  ASSERT_EQ(grid.lon.size(), 30u);
  ASSERT_EQ(grid.lat.size(), 20u);
  double nearest_border = INFINITY;
  const auto border = [&](double lon, double lat) {
    nearest_border = std::fmin(
        nearest_border, site_distances(surface, to_plane(surface.projection, {lon, lat})).rjb);
  };
  // The outer rows and columns are enough, as the point nearest the rupture is sought on the
  // border alone. Corners are visited twice, which does not change a minimum.
  for (const double lon : grid.lon) border(lon, grid.lat.front()), border(lon, grid.lat.back());
  for (const double lat : grid.lat) border(grid.lon.front(), lat), border(grid.lon.back(), lat);
  EXPECT_GE(nearest_border, 75 - 1e-9);
  // The upper bound catches a grid that reaches much too far; the 5 km allow for the spacing of
  // the points.
  EXPECT_LE(nearest_border, 80);
}

}  // namespace
}  // namespace gmimp::scenario
