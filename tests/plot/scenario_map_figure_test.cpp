// The scenario map's figure: its contour lines, its colour scale's levels and the SVG.
#include "plot/scenario_map_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/contour_lines.h"
#include "plot/map_levels.h"

namespace gmimp::plot {
namespace {

// The field is the distance from (30, 30.5), so the true contour at a level is a circle of that
// radius. The largest, 25.5, still fits inside the 61 by 61 grid and must therefore close. It also
// passes exactly through grid points such as (30, 56), as 56 - 30.5 = 25.5, so the case of a value
// equal to the level is covered.
TEST(ContourLines, OfAConeAreClosedCirclesAtTheirLevel) {
  constexpr std::size_t n = 61;
  std::vector<double> field(n * n);
  for (std::size_t y = 0; y < n; ++y) {
    for (std::size_t x = 0; x < n; ++x) {
      field[y * n + x] = std::hypot(static_cast<double>(x) - 30, static_cast<double>(y) - 30.5);
    }
  }
  for (const double level : {5.25, 12.0, 25.5}) {
    const std::vector<ContourLine> lines = contour_lines(field, n, n, level);
    ASSERT_EQ(lines.size(), 1u) << level;
    const ContourLine& line = lines.front();
    // A closed line repeats its first point as its last, and the comparison is exact: a point
    // merely close to the start would leave a gap.
    EXPECT_EQ(line.front().x, line.back().x);
    EXPECT_EQ(line.front().y, line.back().y);
    for (const GridPoint p : line) {
      // Linear interpolation along cell edges stays within a small part of a cell.
      EXPECT_NEAR(std::hypot(p.x - 30, p.y - 30.5), level, 0.03) << level;
    }
    // Thinning must drop points, yet leave at least eight so that the circle does not shrink to a
    // crude polygon.
    const ContourLine thin = thinned(line, 0.05);
    EXPECT_LT(thin.size(), line.size());
    EXPECT_GE(thin.size(), 8u);
  }
}

TEST(ContourLines, EndAtTheEdgeOfTheGridAndWhereValuesAreMissing) {
  // A ramp in x, with a hole: the line at 4.5 runs from the bottom to the hole and on.
  constexpr std::size_t nx = 10, ny = 8;
  std::vector<double> field(nx * ny);
  for (std::size_t y = 0; y < ny; ++y) {
    for (std::size_t x = 0; x < nx; ++x) field[y * nx + x] = static_cast<double>(x);
  }
  EXPECT_EQ(contour_lines(field, nx, ny, 4.5).size(), 1u);
  // The line at 4.5 crosses each row between columns 4 and 5. With no value at column 4 of row 4,
  // the cells above and below that row lose a corner, which cuts the one line into two.
  field[4 * nx + 4] = NAN;
  const std::vector<ContourLine> lines = contour_lines(field, nx, ny, 4.5);
  ASSERT_EQ(lines.size(), 2u);
  for (const ContourLine& line : lines) {
    for (const GridPoint p : line) EXPECT_DOUBLE_EQ(p.x, 4.5);
  }
  // The ramp ends at 9, so a level of 20 is crossed nowhere.
  EXPECT_TRUE(contour_lines(field, nx, ny, 20).empty());
}

TEST(MapLevels, AreRoundValuesThatHoldTheValues) {
  struct Case {
    double smallest, largest;
    std::vector<double> levels;
  };
  // The steps widen with the range: 1-2-5 within a decade or two, 1-3 over four decades, powers of
  // ten beyond. In 1-2-5 steps, 1e-4 to 2 would take 14 levels instead of 10. The ends enclose the
  // values, and an end that is already round, such as 0.05, gets no further level outside it;
  // equal ends still give two levels.
  const Case cases[] = {
      {0.023, 0.61, {0.02, 0.05, 0.1, 0.2, 0.5, 1}},
      {0.05, 0.5, {0.05, 0.1, 0.2, 0.5}},
      {3, 3, {2, 5}},
      {1e-4, 2, {1e-4, 3e-4, 1e-3, 3e-3, 0.01, 0.03, 0.1, 0.3, 1, 3}},
      {1e-7, 50, {1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 0.01, 0.1, 1, 10, 100}},
  };
  for (const Case& c : cases) {
    const std::vector<double> levels = round_levels(c.smallest, c.largest);
    ASSERT_EQ(levels.size(), c.levels.size()) << c.smallest << " " << c.largest;
    for (std::size_t k = 0; k < levels.size(); ++k) {
      EXPECT_DOUBLE_EQ(levels[k], c.levels[k]) << c.smallest << " " << c.largest;
    }
  }
  EXPECT_TRUE(round_levels(NAN, NAN).empty());
  EXPECT_EQ(band_colour(0, 5), "#ffffcc");
  EXPECT_EQ(band_colour(4, 5), "#800026");
  EXPECT_EQ(level_text(0.05), "0.05");
  EXPECT_EQ(level_text(1e-5), "1e-05");
}

TEST(ScenarioMapFigure, DrawsBandsContoursTheRuptureAndALegend) {
  std::vector<double> lon, lat;
  for (int i = 0; i < 40; ++i) lon.push_back(102 + 0.05 * i);
  for (int j = 0; j < 30; ++j) lat.push_back(30 + 0.05 * j);
  std::vector<float> values;
  // Values run along longitude first, then latitude. They peak at 0.6 in column 20 of row 15 and
  // fall to about 0.02 at 17 cells; farther out they are NAN, so the corners of the map have no
  // value to draw.
  for (int j = 0; j < 30; ++j) {
    for (int i = 0; i < 40; ++i) {
      const double r = std::hypot(i - 20.0, j - 15.0);
      values.push_back(r > 17 ? NAN : static_cast<float>(0.6 * std::exp(-r / 5)));
    }
  }
  ScenarioMapFigure figure;
  figure.lon = lon;
  figure.lat = lat;
  figure.values = values;
  figure.trace = {{102.8, 30.6}, {103.2, 30.9}};
  figure.outline = {{102.8, 30.6}, {103.2, 30.9}, {103.3, 30.8}, {102.9, 30.5}};
  figure.sites = {{102.5, 30.2}};
  figure.label = "PGA";
  figure.unit = "g";
  figure.scenario = "Mw 7, fault type TF, event type M";
  figure.site_class = "II";
  const std::string svg = scenario_map_svg(figure);
  EXPECT_TRUE(svg.starts_with("<?xml"));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find("PGA, median, site class II"), std::string::npos);
  EXPECT_NE(svg.find(">in g<"), std::string::npos);
  EXPECT_NE(svg.find("Rrup outside the model"), std::string::npos);
  EXPECT_NE(svg.find("class=\"contours\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#d9d9d9\""), std::string::npos);
  EXPECT_NE(svg.find("stroke-dasharray=\"6 3\""), std::string::npos);
  EXPECT_NE(svg.find(">103.00\u00B0<"), std::string::npos);
  // The same figure is drawn again with two fields changed. One standard deviation above the
  // median is the 84th percentile of a normal distribution, and an empty unit must bring the
  // wording about the coefficient table in place of a unit.
  figure.epsilon = 1;
  figure.unit.clear();
  const std::string with_epsilon = scenario_map_svg(figure);
  EXPECT_NE(with_epsilon.find("\u03B5 = 1, the 84th percentile"), std::string::npos);
  EXPECT_NE(with_epsilon.find("in units of the coefficient table"), std::string::npos);
}

}  // namespace
}  // namespace gmimp::plot
