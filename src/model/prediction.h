// The prediction of one intensity measure and the distance grid.
#pragma once

#include <span>

#include "model/coefficient_table.h"
#include "textio/fixed_text.h"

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

// ln_median and sigma of intensity measure i. Looks the codes up in the order fault
// type, site class, event type; a bad code stops the run (see categorical_terms.h).
Prediction predict_intensity(const CoefficientTable& table, int i, float Mw, float R,
                             const Code& event_type, const Code& fault_type,
                             const Code& site_class);

OutputValues output_values(Prediction prediction);

// Fills `grid` with its size n of log-spaced distances from Rrup_min towards Rrup_max.
// REQUIRES: grid.size() >= 2.
void distance_grid(float Rrup_min, float Rrup_max, std::span<float> grid);

}  // namespace gmimp
