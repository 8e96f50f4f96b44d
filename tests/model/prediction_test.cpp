/*
 * Checks predict_intensity and output_values through their results: the sum of the chosen terms,
 * the message for a bad code, and the exponentials built from a prediction. The hand-made table
 * has values whose sums are exact in binary32, so plain equality can be expected, while the tests
 * on random tables assert properties such as order or not-a-number. Predictions obtained through
 * predicted also fail the test if the run stops.
 */
#include "model/prediction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "binary32_reference.h"
#include "model_tables.h"

namespace gmimp {
namespace {

using testing::predicted;
using testing::set_line;
using testing::zero_table;

// No magnitude or distance scaling, and categorical terms that are powers of two
// apart: the sum shows which lines were chosen.
CoefficientTable categorical_table() {
  CoefficientTable table = zero_table();
  set_line(table, 1, 1.0f);
  for (int k = 9; k <= 19; ++k) set_line(table, k, std::ldexp(1.0f, -k));
  // Sigma is the root of 3·3 + 4·4, exactly 5.
  set_line(table, 20, 3.0f);
  set_line(table, 21, 4.0f);
  return table;
}

TEST(PredictIntensity, AddsTheChosenTermsToTheConstant) {
  const CoefficientTable table = categorical_table();
  const struct {
    const char *event, *fault, *site;
    int event_k, fault_k, site_k;
  } cases[] = {
      {"M", "TF", "I", 18, 12, 9},
      {"A", "U", "III", 19, 17, 11},
      {"M", "SS", "II", 18, 14, 10},
      {"A", "NF", "I", 19, 16, 9},
  };
  for (const auto& c : cases) {
    // With c7 = 0 the logarithm is taken of R itself, so R must be above 0 for its product with
    // the zero slope to be 0.
    const Prediction p = predicted(table, 4, 6.0f, 30.0f, Code::from(c.event), Code::from(c.fault),
                                   Code::from(c.site));
    const float expected = 1.0f + std::ldexp(1.0f, -c.event_k) + std::ldexp(1.0f, -c.fault_k) +
                           std::ldexp(1.0f, -c.site_k);  // exact: distinct powers of two
    EXPECT_EQ(p.ln_median, expected) << c.event << " " << c.fault << " " << c.site;
    EXPECT_EQ(p.sigma, 5.0f);
  }
}

TEST(PredictIntensity, NotANumberMagnitudeGivesNotANumber) {
  reference::Inputs inputs(5);
  const CoefficientTable table = reference::random_table(inputs);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // No comparison with a hinge holds for a magnitude that is not a number. The run must still go
  // on, and the value must reach all three outputs.
  for (int i = 1; i <= n_measures; ++i) {
    const OutputValues v = output_values(
        predicted(table, i, nan, 50.0f, Code::from("M"), Code::from("TF"), Code::from("I")));
    EXPECT_TRUE(std::isnan(v.median) && std::isnan(v.median_minus_sigma) &&
                std::isnan(v.median_plus_sigma));
  }
}

// A bad code stops the run with its message; fault type is looked up before site
// class, and site class before event type.
TEST(PredictIntensity, LooksCodesUpFaultTypeThenSiteClassThenEventType) {
  const CoefficientTable table = categorical_table();
  const struct {
    const char *event, *fault, *site, *message;
  } cases[] = {
      {"X", "X", "X", "Type of fault Error"}, {"X", "X", "II", "Type of fault Error"},
      {"M", "X", "X", "Type of fault Error"}, {"X", "SS", "X", "Site Class Error"},
      {"X", "SS", "II", "M or A Error"},
  };
  for (const auto& c : cases) {
    Prediction prediction{};
    // predicted would report these stops as failures, so predict_intensity is called directly.
    const Outcome outcome = predict_intensity(table, 1, 6.0f, 10.0f, Code::from(c.event),
                                              Code::from(c.fault), Code::from(c.site), prediction);
    EXPECT_EQ(outcome.kind(), Outcome::Kind::stop);
    EXPECT_EQ(outcome.message(), c.message) << c.event << " " << c.fault << " " << c.site;
  }
}

TEST(OutputValues, ExponentialsOfTheMedianAndOneSigmaEitherSide) {
  // 1.875 − 5 and 1.875 + 5 are exact in binary32, so these expectations test the exponential and
  // the choice of sign, not the rounding of the sum.
  const OutputValues v = output_values({1.875f, 5.0f});
  EXPECT_EQ(v.median, elementary::exp(1.875f));
  EXPECT_EQ(v.median_minus_sigma, elementary::exp(-3.125f));
  EXPECT_EQ(v.median_plus_sigma, elementary::exp(6.875f));
  const OutputValues zero = output_values({0.0f, 0.0f});
  EXPECT_EQ(zero.median, 1.0f);
  EXPECT_EQ(zero.median_minus_sigma, 1.0f);
  EXPECT_EQ(zero.median_plus_sigma, 1.0f);
}

TEST(OutputValues, MedianLiesBetweenItsBounds) {
  reference::Inputs inputs(11);
  const CoefficientTable table = reference::random_table(inputs);
  for (int n = 0; n < 2000; ++n) {
    const int i = inputs.integer(1, n_measures);
    const OutputValues v =
        output_values(predicted(table, i, inputs.uniform(3.0, 8.5), inputs.uniform(0.0, 300.0),
                                Code::from("A"), Code::from("NS"), Code::from("III")));
    // Equality is allowed because rounding can make neighbours coincide; a value that is not a
    // number fails the comparison.
    EXPECT_LE(v.median_minus_sigma, v.median);
    EXPECT_LE(v.median, v.median_plus_sigma);
  }
}

}  // namespace
}  // namespace gmimp
