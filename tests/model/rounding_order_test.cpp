// The model's formulas against the per-operation reference: every value must agree to
// the bit. Each case also lists the deviations (a fused multiply-add, an evaluation in
// double) that a compiler or a careless edit could bring in, and checks that its
// inputs would show each of them, so that agreement means something.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "binary32_reference.h"
#include "model/categorical_terms.h"
#include "model/prediction.h"
#include "model/scaling_terms.h"
#include "model_tables.h"

namespace gmimp {
namespace {

using reference::Deviation;
using reference::Evaluation;
using reference::Site;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// The codes of the categorical lines, by line number.
const char* code_text(int k) {
  static const char* const literals[] = {"I",  "II", "III", "TF", "TS", "SS",
                                         "NS", "NF", "U",   "M",  "A"};
  return literals[k - 9];
}

// One scenario, with its categorical terms given as line numbers: the reference indexes its
// coefficients with them, and code_text turns them into codes for the code under test. The table
// is not owned; it points into the static vector in samples().
struct Sample {
  const CoefficientTable* table;
  int i;
  float Mw;
  float R;
  int fault_k;
  int site_k;
  int event_k;
};

// Random scenarios over a few random tables, with the hinges, the start of the linear
// part and values that are not finite mixed in.
const std::vector<Sample>& samples() {
  // The tables are complete before the samples are built and do not change afterwards, so the
  // pointers kept in the samples stay valid. Fixed seeds give the same inputs in each run.
  static const std::vector<CoefficientTable> tables = [] {
    reference::Inputs inputs(20240611);
    std::vector<CoefficientTable> t;
    for (int n = 0; n < 4; ++n) t.push_back(reference::random_table(inputs));
    return t;
  }();
  static const std::vector<Sample> all = [] {
    // Ten magnitudes, used for n = 0 to 9. nextafter toward 0 gives the largest binary32 value
    // below a hinge, which still belongs to the branch under it.
    const float special_Mw[] = {5.5f,
                                6.5f,
                                std::nextafter(5.5f, 0.0f),
                                std::nextafter(6.5f, 0.0f),
                                5.49f,
                                6.49f,
                                3.0f,
                                8.0f,
                                nan,
                                infinity};
    const float special_R[] = {0.0f, 79.9f,  80.0f, 80.5f,   std::nextafter(80.0f, 0.0f),
                               1.0f, 200.0f, nan,   infinity};
    reference::Inputs inputs(77);
    std::vector<Sample> s;
    for (const CoefficientTable& table : tables) {
      for (int i = 1; i <= n_measures; ++i) {
        for (int n = 0; n < 60; ++n) {
          // Both values are drawn before either is replaced, so the special values do not shift
          // the random sequence. Of the 60 samples per table and measure, 0 to 9 get a special
          // magnitude, 10 to 18 a special distance, and the other 41 stay random.
          float Mw = inputs.uniform(3.0, 8.5);
          float R = inputs.uniform(0.0, 300.0);
          if (n < 10) Mw = special_Mw[n];
          if (n >= 10 && n < 19) R = special_R[n - 10];
          // Elements of a braced list are evaluated left to right, which fixes the order of the
          // three draws.
          s.push_back({&table, i, Mw, R, inputs.integer(12, 17), inputs.integer(9, 11),
                       inputs.integer(18, 19)});
        }
      }
    }
    return s;
  }();
  return all;
}

// The position of the first value in which `a` and `b` differ, or their size.
std::size_t first_difference(const std::vector<float>& a, const std::vector<float>& b) {
  std::size_t k = 0;
  while (k < a.size() && k < b.size() && reference::same(a[k], b[k])) ++k;
  return k;
}

bool same(const std::vector<float>& a, const std::vector<float>& b) {
  // The sizes are compared first because first_difference stops at the shorter list: for {1} and
  // {1, 2} it gives 1, which is a.size() although the lists differ.
  return a.size() == b.size() && first_difference(a, b) == a.size();
}

std::string hex(float value) {
  char buffer[32];
  // %a writes the exact binary value, so two neighbouring floats print differently; the conversion
  // to double loses nothing.
  std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(value));
  return buffer;
}

// The code agrees with the reference on every input, and each deviation changes the
// reference's value on at least one input.
template <class Input, class Code, class Reference>
void expect_rounded_per_operation(const std::vector<Input>& inputs, Code code, Reference reference,
                                  const std::vector<Evaluation>& deviations) {
  int disagreements = 0;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    const std::vector<float> got = code(inputs[n]);
    const std::vector<float> want = reference(inputs[n], Evaluation{});
    // The count sits behind &&, so it rises just for inputs that differ. At most five are printed,
    // and the total is checked after the loop.
    if (!same(got, want) && ++disagreements <= 5) {
      const std::size_t k = first_difference(got, want);
      ADD_FAILURE() << "input " << n << ", value " << k << ": got "
                    << (k < got.size() ? hex(got[k]) : "nothing") << ", want "
                    << (k < want.size() ? hex(want[k]) : "nothing");
    }
  }
  EXPECT_EQ(disagreements, 0);
  for (const Evaluation deviation : deviations) {
    int shown = 0;
    for (const Input& input : inputs) {
      // Reference is compared with reference: the code under test plays no part, and what counts
      // is whether these inputs tell the deviation from Evaluation{}, the formula rounded at each
      // operation.
      if (!same(reference(input, deviation), reference(input, Evaluation{}))) ++shown;
    }
    EXPECT_GT(shown, 0) << "no input shows " << reference::describe(deviation);
  }
}

// magnitude_last has a single product, for which fused_first and fused_second give the same
// result, so one of them is listed. Samples reach it just from Mw = 6.5 on.
TEST(RoundingOrder, MagnitudeTerm) {
  expect_rounded_per_operation(
      samples(),
      [](const Sample& s) -> std::vector<float> { return {magnitude_term(*s.table, s.i, s.Mw)}; },
      [](const Sample& s, Evaluation e) -> std::vector<float> {
        return {reference::magnitude(reference::coefficients_of(*s.table, s.i), s.Mw, e)};
      },
      {{Site::magnitude_slopes, Deviation::fused_first},
       {Site::magnitude_slopes, Deviation::fused_second},
       {Site::magnitude_slopes, Deviation::in_double},
       {Site::magnitude_last, Deviation::fused_first},
       {Site::magnitude_last, Deviation::in_double}});
}

// distance_parts comes into play from R = 80 on, well inside the drawn range of 0 to 300; below
// that the term is a·L alone.
TEST(RoundingOrder, DistanceTerm) {
  expect_rounded_per_operation(
      samples(),
      [](const Sample& s) -> std::vector<float> {
        return {distance_term(*s.table, s.i, s.Mw, s.R)};
      },
      [](const Sample& s, Evaluation e) -> std::vector<float> {
        return {reference::distance(reference::coefficients_of(*s.table, s.i), s.Mw, s.R, e)};
      },
      {{Site::distance_slope, Deviation::fused_first},
       {Site::distance_slope, Deviation::in_double},
       {Site::distance_squares, Deviation::fused_first},
       {Site::distance_squares, Deviation::fused_second},
       {Site::distance_squares, Deviation::in_double},
       {Site::distance_parts, Deviation::fused_first},
       {Site::distance_parts, Deviation::fused_second},
       {Site::distance_parts, Deviation::in_double}});
}

// The last two deviations sit inside the distance and magnitude terms, and must still change
// ln_median after the later additions have rounded it.
TEST(RoundingOrder, PredictIntensity) {
  expect_rounded_per_operation(
      samples(),
      [](const Sample& s) -> std::vector<float> {
        const Prediction p =
            testing::predicted(*s.table, s.i, s.Mw, s.R, Code::from(code_text(s.event_k)),
                               Code::from(code_text(s.fault_k)), Code::from(code_text(s.site_k)));
        return {p.ln_median, p.sigma};
      },
      [](const Sample& s, Evaluation e) -> std::vector<float> {
        const Prediction p = reference::predict(reference::coefficients_of(*s.table, s.i), s.Mw,
                                                s.R, s.fault_k, s.site_k, s.event_k, e);
        return {p.ln_median, p.sigma};
      },
      {{Site::ln_median_sum, Deviation::in_double},
       {Site::sigma_squares, Deviation::fused_first},
       {Site::sigma_squares, Deviation::fused_second},
       {Site::sigma_squares, Deviation::in_double},
       {Site::distance_parts, Deviation::fused_first},
       {Site::magnitude_slopes, Deviation::fused_first}});
}

TEST(RoundingOrder, OutputValues) {
  std::vector<Prediction> predictions;
  for (const Sample& s : samples()) {
    // The predictions come from the reference, so an error in predict_intensity does not show up
    // here.
    predictions.push_back(reference::predict(reference::coefficients_of(*s.table, s.i), s.Mw, s.R,
                                             s.fault_k, s.site_k, s.event_k));
  }
  // Both sides list the outputs in this order, so value 1 in a failure message is
  // median_minus_sigma.
  const auto values = [](const OutputValues& v) -> std::vector<float> {
    return {v.median, v.median_minus_sigma, v.median_plus_sigma};
  };
  expect_rounded_per_operation(
      predictions, [&](const Prediction& p) { return values(output_values(p)); },
      [&](const Prediction& p, Evaluation e) { return values(reference::outputs(p, e)); },
      {{Site::output_below, Deviation::in_double}, {Site::output_above, Deviation::in_double}});
}

TEST(RoundingOrder, DistanceGrid) {
  // n must be at least 2, since the step divides by n − 1.
  struct Range {
    float Rrup_min;
    float Rrup_max;
    int n;
  };
  // Rising, falling and equal bounds, and the smallest n. For {1, 100, 3} the step is 2 / 2 = 1,
  // and the exponents 0, 1 and 2 give 1, 10 and 100.
  std::vector<Range> ranges = {
      {1.0f, 100.0f, 3}, {100.0f, 1.0f, 3}, {7.3f, 7.3f, 4}, {0.1f, 200.0f, 2}, {3.7f, 0.2f, 50}};
  reference::Inputs inputs(31);
  for (int n = 0; n < 200; ++n) {
    ranges.push_back(
        {inputs.uniform(0.05, 50.0), inputs.uniform(0.05, 200.0), inputs.integer(2, 120)});
  }
  expect_rounded_per_operation(
      ranges,
      [](const Range& r) {
        // distance_grid receives no count of its own, so the vector must have its full size before
        // the call. Value k in a failure message is distance k + 1 of the grid.
        std::vector<float> grid(static_cast<std::size_t>(r.n));
        distance_grid(r.Rrup_min, r.Rrup_max, grid);
        return grid;
      },
      [](const Range& r, Evaluation e) { return reference::grid(r.Rrup_min, r.Rrup_max, r.n, e); },
      {{Site::grid_exponent, Deviation::fused_first},
       {Site::grid_exponent, Deviation::in_double},
       {Site::grid_whole, Deviation::in_double}});
}

}  // namespace
}  // namespace gmimp
