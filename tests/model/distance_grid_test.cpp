#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "binary32_reference.h"
#include "model/prediction.h"

namespace gmimp {
namespace {

std::vector<float> grid_of(float Rrup_min, float Rrup_max, int n) {
  std::vector<float> grid(static_cast<std::size_t>(n));
  distance_grid(Rrup_min, Rrup_max, grid);
  return grid;
}

TEST(DistanceGrid, DecadesComeOutExactly) {
  // log10 of 1, 100 and 0.01f are exactly 0, 2 and −2 in binary32, and 10 to an
  // integer power is exact.
  EXPECT_EQ(grid_of(1.0f, 100.0f, 3), (std::vector<float>{1.0f, 10.0f, 100.0f}));
  EXPECT_EQ(grid_of(100.0f, 1.0f, 3), (std::vector<float>{100.0f, 10.0f, 1.0f}));
  EXPECT_EQ(grid_of(1.0f, 1000.0f, 4), (std::vector<float>{1.0f, 10.0f, 100.0f, 1000.0f}));
}

TEST(DistanceGrid, EqualBoundsGiveEqualDistances) {
  const std::vector<float> grid = grid_of(7.3f, 7.3f, 5);
  const float R = elementary::exp10(elementary::log10(7.3f));
  for (const float distance : grid) EXPECT_EQ(distance, R);
}

TEST(DistanceGrid, TwoDistancesAreTheComputedBounds) {
  // R1 = 10^log10(Rrup_min) and R2 = 10^(log10(Rrup_min) + log10(Rrup_max / Rrup_min)):
  // formed like every other distance, not copied from the bounds.
  const float first = elementary::log10(2.5f);
  const float s = elementary::log10(reference::div(150.0f, 2.5f));
  EXPECT_EQ(
      grid_of(2.5f, 150.0f, 2),
      (std::vector<float>{elementary::exp10(first), elementary::exp10(reference::add(first, s))}));
}

TEST(DistanceGrid, RisesOrFallsWithTheBounds) {
  const std::vector<float> rising = grid_of(0.5f, 200.0f, 40);
  const std::vector<float> falling = grid_of(200.0f, 0.5f, 40);
  for (std::size_t j = 1; j < rising.size(); ++j) {
    EXPECT_LT(rising[j - 1], rising[j]);
    EXPECT_GT(falling[j - 1], falling[j]);
  }
}

}  // namespace
}  // namespace gmimp
