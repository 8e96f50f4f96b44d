#include "model/scaling_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model_tables.h"

namespace gmimp {
namespace {

using testing::set_line;
using testing::zero_table;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Coefficients chosen so that every product and sum is exact: the value shows which
// case applied.
TEST(MagnitudeTerm, BendsAtTheHinges) {
  const struct {
    float c2, c3, c4, Mw, expected;
  } cases[] = {
      {1, 2, 4, 3.0f, 3.0f},            // c2·Mw
      {1, 2, 4, 5.49f, 5.49f},          // still c2·Mw; c3 would subtract 0.02
      {1, 2, 4, 5.5f, 5.5f},            // c2·5.5 + c3·0
      {0, 1, 1, 6.49f, 6.49f - 5.5f},   // c3·(Mw − 5.5) alone; c4 would subtract 0.01
      {1, 2, 4, 6.5f, 8.5f},            // c2·6.5 + c3·1 + c4·0
      {0, 1, 1, 8.0f, 4.0f},            // c3·2.5 + c4·1.5
      {1, 2, 4, 8.0f, 19.0f},           // 8 + 5 + 6
      {0.5f, -0.25f, 2, 7.0f, 4.125f},  // 3.5 − 0.375 + 1
  };
  for (const auto& c : cases) {
    CoefficientTable table = zero_table();
    set_line(table, 2, c.c2);
    set_line(table, 3, c.c3);
    set_line(table, 4, c.c4);
    EXPECT_EQ(magnitude_term(table, 5, c.Mw), c.expected) << "Mw " << c.Mw;
  }
}

TEST(MagnitudeTerm, NotANumberGivesNotANumber) {
  CoefficientTable table = zero_table();
  EXPECT_TRUE(std::isnan(magnitude_term(table, 1, nan)));
}

// With c6 = 0 and c5 = 1 the slope a is 1, so the term is ln(r) plus the linear part.
TEST(DistanceTerm, LinearPartFromEighty) {
  const struct {
    float c7, c8, R, expected;
  } cases[] = {
      {60, 5, 80.0f, elementary::ln(100.0f)},       // sqrt(6400 + 3600); c8·0
      {0, 1, 80.5f, elementary::ln(80.5f) + 0.5f},  // c8·0.5
      {0, 1, 79.9f, elementary::ln(79.9f)},         // no linear part below 80
      {0, 1, std::nextafter(80.0f, 0.0f), elementary::ln(std::nextafter(80.0f, 0.0f))},
      {-3, 1, 0.0f, elementary::ln(3.0f)},  // R = 0 gives ln|c7|
      {0, 2, 100.0f, elementary::ln(100.0f) + 40.0f},
  };
  for (const auto& c : cases) {
    CoefficientTable table = zero_table();
    set_line(table, 5, 1.0f);
    set_line(table, 7, c.c7);
    set_line(table, 8, c.c8);
    EXPECT_EQ(distance_term(table, 9, 6.0f, c.R), c.expected) << "R " << c.R;
  }
}

TEST(DistanceTerm, SlopeChangesWithMagnitude) {
  CoefficientTable table = zero_table();
  set_line(table, 5, -1.0f);
  set_line(table, 6, 0.5f);
  set_line(table, 7, -3.0f);
  // a = 0.5·6 − 1 = 2 and r = |c7| = 3 at R = 0.
  EXPECT_EQ(distance_term(table, 1, 6.0f, 0.0f), 2.0f * elementary::ln(3.0f));
  // a = 0.5·2 − 1 = 0: the term vanishes at any distance below 80.
  EXPECT_EQ(distance_term(table, 1, 2.0f, 50.0f), 0.0f);
}

TEST(DistanceTerm, NotANumberMagnitudeGivesNotANumber) {
  CoefficientTable table = zero_table();
  set_line(table, 7, 1.0f);
  EXPECT_TRUE(std::isnan(distance_term(table, 1, nan, 10.0f)));
}

}  // namespace
}  // namespace gmimp
