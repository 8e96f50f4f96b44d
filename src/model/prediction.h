// The prediction of one intensity measure, its three written values, and the distance
// grid. All in binary32, each operation rounded in the order written here.
#pragma once

#include <array>
#include <cmath>
#include <span>

#include "model/binary32.h"
#include "model/coefficient_table.h"
#include "textio/fixed_text.h"
#include "textio/outcome.h"

namespace gmimp {

struct Prediction {
  float ln_median;
  float sigma;
};

// The three values written for one intensity measure.
struct OutputValues {
  float median;
  float median_minus_sigma;
  float median_plus_sigma;
};

// ln_median = ((((FD + FM) + FF) + FS) + FE) + c1 and sigma = sqrt(c20·c20 + c21·c21)
// of intensity measure i, into `prediction`. The terms are obtained in the order
// distance, magnitude, fault type, site class, event type, so the first code that
// matches no literal in that order stops the run with its message ("Type of fault
// Error", "Site Class Error", "M or A Error"), and no code after it is looked at.
// REQUIRES: table.K >= coefficient_lines_used, 1 <= i <= n_measures.
Outcome predict_intensity(const CoefficientTable& table, int i, float Mw, float R,
                          const Code& event_type, const Code& fault_type, const Code& site_class,
                          Prediction& prediction);

// median = exp(ln_median), median_minus_sigma = exp(ln_median − sigma),
// median_plus_sigma = exp(ln_median + sigma); the difference and the sum are rounded
// before the exponential.
OutputValues output_values(Prediction prediction);

// The value eps standard deviations from the median, exp(ln_median + eps·sigma): the
// product rounded, the sum rounded, then the correctly rounded exp, as median ± sigma
// are made; so eps = 1 and -1 give median_plus_sigma and median_minus_sigma bit for bit,
// and 0 the median.
float value_at_epsilon(float ln_median, float sigma, float eps);

// The three exponents of output_values: ln_median, ln_median − sigma, ln_median + sigma.
inline std::array<float, 3> output_exponents(Prediction prediction) {
  return {prediction.ln_median, minus(prediction.ln_median, prediction.sigma),
          plus(prediction.ln_median, prediction.sigma)};
}

// Fills `grid` with n = grid.size() distances spaced uniformly in log10, every one from
// R_j = 10^(log10(Rrup_min) + (j − 1)·s) with s = log10(Rrup_max / Rrup_min) / (n − 1).
// The grid rises, falls or is constant as Rrup_max is above, below or equal to
// Rrup_min. A range with a bound of 0 or below gives distances that are not numbers
// or zeros.
// REQUIRES: grid.size() >= 2.
void distance_grid(float Rrup_min, float Rrup_max, std::span<float> grid);

// The sum that makes ln_median, in its one order; shared by every way of predicting.
inline float ln_median_from(float FD, float FM, float FF, float FS, float FE, float c1) {
  return plus(plus(plus(plus(plus(FD, FM), FF), FS), FE), c1);
}

inline float sigma_from(float c20, float c21) {
  return std::sqrt(plus(times(c20, c20), times(c21, c21)));
}

}  // namespace gmimp
