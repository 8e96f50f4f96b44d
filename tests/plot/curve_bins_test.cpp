// Thinning curves to the figure: few points stay exact, many points shrink to a few
// per pixel column without losing their extremes, and memory stays bounded.
#include "plot/curve_bins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gmimp::plot {
namespace {

// The width of the drawn axis in pixels. The limits on the number of points below are multiples of
// it, because thinning works per pixel column.
constexpr double width_px = 580;
LogAxis axis_1_to_200() { return make_log_axis(1, 200, 0, width_px); }

// Positive and falling throughout, so it fits a logarithmic axis and has its extremes at the two
// ends.
double curve(double x) { return 0.5 / (1 + x / 10); }

TEST(CurveBins, FewPointsStayExact) {
  CurveBins bins(1);
  std::vector<double> xs;
  // Evenly spaced in log x: j = 0 gives 1 and j = 49 gives 200.
  for (int j = 0; j < 50; ++j) xs.push_back(std::pow(10.0, j * std::log10(200.0) / 49));
  for (const double x : xs) {
    const float y = static_cast<float>(curve(x));
    add_point(bins, x, &y);
  }
  const auto lines = series_lines(bins, 0, axis_1_to_200());
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), xs.size());
  for (std::size_t j = 0; j < xs.size(); ++j) {
    EXPECT_NEAR(lines[0][j].lx, std::log10(xs[j]), 1e-6);
    EXPECT_NEAR(lines[0][j].ly, std::log10(static_cast<float>(curve(xs[j]))), 1e-6);
  }
}

TEST(CurveBins, AMillionPointsBecomeAFewPerPixelColumnWithTheirExtremes) {
  CurveBins bins(2);
  constexpr int n = 1'000'000;
  const double step = std::log10(200.0) / (n - 1);
  for (int j = 0; j < n; ++j) {
    const double x = std::pow(10.0, j * step);
    // Two series share each x, so add_point gets a pointer to two values. They differ at one point
    // only.
    float y[2] = {static_cast<float>(curve(x)), static_cast<float>(curve(x))};
    if (j == n / 2) y[1] = 5.0f;  // a spike one point wide must still show
    add_point(bins, x, y);
  }
  EXPECT_EQ(bins.points, n);
  const auto smooth = series_lines(bins, 0, axis_1_to_200());
  ASSERT_EQ(smooth.size(), 1u);
  EXPECT_LE(smooth[0].size(), static_cast<std::size_t>(4 * width_px));
  EXPECT_NEAR(smooth[0].front().ly, std::log10(curve(1)), 1e-6);
  EXPECT_NEAR(smooth[0].back().ly, std::log10(curve(200)), 1e-6);
  // Each point that is kept must lie on the curve itself; thinning may drop points but not move
  // them off it.
  for (const LogPoint& p : smooth[0])
    EXPECT_NEAR(p.ly, std::log10(curve(std::pow(10.0, p.lx))), 1e-4);

  const auto spiked = series_lines(bins, 1, axis_1_to_200());
  double highest = -1e9;
  for (const LogPoint& p : spiked[0]) highest = std::max(highest, p.ly);
  EXPECT_NEAR(highest, std::log10(5.0), 1e-6);

  const auto band = band_segments(bins, 0, 1, axis_1_to_200());
  ASSERT_EQ(band.size(), 1u);
  EXPECT_LE(band[0].size(), static_cast<std::size_t>(width_px) + 1);
}

TEST(CurveBins, ValuesThatCannotGoOnALogAxisBreakTheLineAndAreCounted) {
  CurveBins bins(1);
  // Two good values, two bad, two good, two bad. The bad pair in the middle splits the curve into
  // two lines of two points, and the pair at the end adds no empty third line.
  const float values[] = {0.4f,
                          0.3f,
                          0.0f,
                          std::numeric_limits<float>::quiet_NaN(),
                          0.2f,
                          0.1f,
                          std::numeric_limits<float>::infinity(),
                          -1.0f};
  for (int j = 0; j < 8; ++j) add_point(bins, 1.0 + j * 20, &values[j]);
  // A point whose x has no place on the axis is counted once as a point, and its value does not
  // join the four values not shown.
  add_point(bins, 0.0, &values[0]);
  add_point(bins, std::numeric_limits<double>::quiet_NaN(), &values[0]);
  const auto lines = series_lines(bins, 0, axis_1_to_200());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 2u);
  EXPECT_EQ(lines[1].size(), 2u);
  EXPECT_EQ(bins.values_not_shown[0], 4);
  EXPECT_EQ(bins.points_without_x, 2);
}

TEST(CurveBins, PointsOverManyDecadesInAnyOrderKeepTheirRangeInBoundedMemory) {
  CurveBins bins(1);
  constexpr int n = 200'000;
  for (int j = 0; j < n; ++j) {
    // Scattered over 60 decades, not in order of x.
    const int k = static_cast<int>((static_cast<long long>(j) * 7919) % n);
    const double x = std::pow(10.0, -30.0 + 60.0 * k / (n - 1));
    const float y = static_cast<float>(1.0 + k);
    add_point(bins, x, &y);
  }
  EXPECT_LE(bins.slot_of_key.size(), 8192u);
  EXPECT_GT(bins.shift, 0);
  const ValueRange xs = x_range(bins), ys = y_range(bins, 0);
  EXPECT_NEAR(std::log10(xs.min), -30, 1e-5);
  EXPECT_NEAR(std::log10(xs.max), 30, 1e-5);
  // Whole numbers up to 2^24 are exact in a float, so the extremes 1 and 200000 can be compared
  // without a tolerance.
  EXPECT_EQ(ys.min, 1.0);
  EXPECT_EQ(ys.max, static_cast<double>(n));
  const LogAxis axis = make_log_axis(xs.min, xs.max, 0, width_px);
  const auto lines = series_lines(bins, 0, axis);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LE(lines[0].size(), static_cast<std::size_t>(4 * width_px + 4));
  // The points went in unordered, but the line must run from left to right. Equal positions are
  // allowed, since several points may share a column.
  for (std::size_t i = 1; i < lines[0].size(); ++i) EXPECT_GE(lines[0][i].lx, lines[0][i - 1].lx);
}

}  // namespace
}  // namespace gmimp::plot
