/*
 * Checks that splitting a prediction into a part fixed by the scenario and a part that varies with
 * distance changes no bit of the result. prepare_scenario turns a table, a magnitude and three
 * codes into ScenarioTerms, which are then evaluated at many distances one measure at a time, as a
 * line and as blocks, and compared with the direct prediction. The same preparation is the
 * yardstick for the memo, whose find hands back a pointer to prepared terms. Both report a missing
 * code through an Outcome, so goes_on is asserted before any terms are read.
 */
#include "model/scenario_terms.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "binary32_reference.h"
#include "model_tables.h"

namespace gmimp {
namespace {

using testing::predicted;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

TEST(PredictPrepared, EqualsPredictIntensityBitForBitAlsoAsAWholeLineAndItsBlocks) {
  const char* const events[] = {"M", "A"};
  const char* const faults[] = {"TF", "TS", "SS", "NS", "NF", "U"};
  const char* const sites[] = {"I", "II", "III"};
  // Both hinges of the magnitude term, 5.5 and 6.5, appear with the float just below them, so a
  // case chosen with > instead of >= shows up.
  std::vector<float> magnitudes = {5.5f,
                                   6.5f,
                                   std::nextafter(5.5f, 0.0f),
                                   std::nextafter(6.5f, 0.0f),
                                   5.49f,
                                   6.49f,
                                   4.0f,
                                   7.8f,
                                   nan,
                                   infinity,
                                   -infinity};
  // The linear distance part starts at 80, hence its neighbours on either side.
  std::vector<float> distances = {
      0.0f,   79.9f, 80.0f,   80.5f, std::nextafter(80.0f, 0.0f), std::nextafter(80.0f, 100.0f),
      200.0f, nan,   infinity};
  reference::Inputs inputs(404);
  for (int n = 0; n < 20; ++n) magnitudes.push_back(inputs.uniform(3.0, 8.5));
  for (int n = 0; n < 40; ++n) distances.push_back(inputs.uniform(0.0, 300.0));

  for (int t = 0; t < 3; ++t) {
    const CoefficientTable table = reference::random_table(inputs);
    for (const float Mw : magnitudes) {
      // Codes are drawn once per magnitude rather than crossed: 3 tables times 31 magnitudes give
      // 93 scenarios, each evaluated at 49 distances.
      const Code event = Code::from(events[inputs.integer(0, 1)]);
      const Code fault = Code::from(faults[inputs.integer(0, 5)]);
      const Code site = Code::from(sites[inputs.integer(0, 2)]);
      ScenarioTerms terms;
      // NaN and infinite magnitudes must pass too: only a code can stop the preparation here.
      ASSERT_TRUE(prepare_scenario(table, Mw, event, fault, site, terms).goes_on());
      for (const float R : distances) {
        std::array<OutputValues, n_measures> line;
        line_values(terms, R, line);
        std::array<float, 3 * n_measures> blocks;
        line_value_blocks(terms, R, blocks);
        for (int i = 1; i <= n_measures; ++i) {
          const Prediction direct = predicted(table, i, Mw, R, event, fault, site);
          const Prediction prepared = predict_prepared(terms, i, R);
          // A plain == would fail on the NaN results and would accept +0 for -0.
          ASSERT_TRUE(reference::same(prepared.ln_median, direct.ln_median) &&
                      reference::same(prepared.sigma, direct.sigma))
              << "i " << i << " Mw " << Mw << " R " << R;
          // The line's array form gives the written values of the scalar form.
          const OutputValues want = output_values(direct);
          const OutputValues& got = line[static_cast<std::size_t>(i - 1)];
          ASSERT_TRUE(reference::same(got.median, want.median) &&
                      reference::same(got.median_minus_sigma, want.median_minus_sigma) &&
                      reference::same(got.median_plus_sigma, want.median_plus_sigma))
              << "line values, i " << i << " Mw " << Mw << " R " << R;
          // The same values in the order of the result fields: medians, lower, upper.
          const auto k = static_cast<std::size_t>(i - 1);
          // For i = 2, k is 1 and the three values sit at 1, n_measures + 1 and 2 * n_measures +
          // 1.
          ASSERT_TRUE(reference::same(blocks[k], want.median) &&
                      reference::same(blocks[n_measures + k], want.median_minus_sigma) &&
                      reference::same(blocks[2 * n_measures + k], want.median_plus_sigma))
              << "value blocks, i " << i << " Mw " << Mw << " R " << R;
        }
      }
    }
  }
}

// Lower-case codes are unknown. Each case corrects one more code, so the message names the first
// that is still wrong: fault, then site, then event, which differs from the argument order.
TEST(PrepareScenario, LooksCodesUpInThePredictionOrder) {
  const CoefficientTable table = testing::numbered_table();
  const struct {
    const char *event, *fault, *site, *message;
  } cases[] = {
      {"m", "tf", "i", "Type of fault Error"},
      {"m", "TF", "i", "Site Class Error"},
      {"m", "TF", "I", "M or A Error"},
  };
  for (const auto& c : cases) {
    ScenarioTerms terms;
    const Outcome outcome = prepare_scenario(table, 6.0f, Code::from(c.event), Code::from(c.fault),
                                             Code::from(c.site), terms);
    EXPECT_EQ(outcome.kind(), Outcome::Kind::stop);
    EXPECT_EQ(outcome.message(), c.message);
  }
}

// The memo gives the terms prepare_scenario gives, for scenarios that come back after
// others and for more scenarios than it has slots, and stops at a missing line without
// keeping anything of it.
TEST(ScenarioMemo, GivesThePreparedTermsOfEachScenario) {
  reference::Inputs inputs(405);
  const CoefficientTable table = reference::random_table(inputs);
  using enum CoefficientLine;
  const CodeLines lines[] = {{fault_type_TF, site_class_I, event_type_M},
                             {fault_type_U, site_class_III, event_type_A},
                             {fault_type_SS, site_class_II, event_type_M}};
  ScenarioMemo memo(table, 2);
  for (int n = 0; n < 200; ++n) {
    // Every third pass repeats magnitude 6 with the first codes. The others run through 4.0 to 5.6
    // and recur after 51 passes (n = 1 and n = 52 both give 4.1 with the second codes), making 35
    // distinct scenarios for two slots.
    const float Mw = n % 3 == 0 ? 6.0f : 4.0f + 0.1f * static_cast<float>(n % 17);
    const CodeLines& codes = lines[n % 3];
    const ScenarioTerms* found = nullptr;
    ASSERT_TRUE(memo.find(Mw, codes, found).goes_on());
    ScenarioTerms want;
    ASSERT_TRUE(prepare_scenario(table, Mw, codes, want).goes_on());
    for (int i = 0; i < n_measures; ++i) {
      const MeasureTerms& a = found->measure[static_cast<std::size_t>(i)];
      const MeasureTerms& b = want.measure[static_cast<std::size_t>(i)];
      ASSERT_TRUE(reference::same(a.a, b.a) && reference::same(a.FM, b.FM) &&
                  reference::same(a.FF, b.FF) && reference::same(a.FS, b.FS) &&
                  reference::same(a.FE, b.FE) && reference::same(a.sigma, b.sigma))
          << "scenario " << n << ", measure " << i + 1;
    }
  }
  const ScenarioTerms* found = nullptr;
  const CodeLines missing_site{fault_type_TF, std::nullopt, event_type_M};
  // The second call would succeed if the first had left a usable entry behind. This scenario
  // differs from pass 198 only in its site class, so a match on magnitude, fault and event alone
  // would also be caught.
  for (int twice = 0; twice < 2; ++twice) {
    const Outcome outcome = memo.find(6.0f, missing_site, found);
    EXPECT_EQ(outcome.kind(), Outcome::Kind::stop);
    EXPECT_EQ(outcome.message(), "Site Class Error");
  }
}

}  // namespace
}  // namespace gmimp
