// Coefficient tables for the model's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "model/coefficient_table.h"
#include "model/prediction.h"

namespace gmimp::testing {

// A table of `K` lines in which every coefficient is 0.
inline CoefficientTable zero_table(int K = 21) {
  CoefficientTable table;
  table.K = K;
  table.values.assign(static_cast<std::size_t>(K) * n_measures, 0.0f);
  return table;
}

// Sets c_k(i) for every measure i.
inline void set_line(CoefficientTable& table, int k, float value) {
  for (int i = 0; i < n_measures; ++i) {
    table.values[static_cast<std::size_t>(k - 1) * n_measures + static_cast<std::size_t>(i)] =
        value;
  }
}

// c_k(i) is 100·k + i, so a value names the line and the measure it came from.
inline CoefficientTable numbered_table(int K = 21) {
  CoefficientTable table = zero_table(K);
  for (int k = 1; k <= K; ++k) {
    for (int i = 1; i <= n_measures; ++i) {
      table.values[static_cast<std::size_t>(k - 1) * n_measures + static_cast<std::size_t>(i - 1)] =
          static_cast<float>(100 * k + i);
    }
  }
  return table;
}

// predict_intensity for codes that all match: the prediction itself.
inline Prediction predicted(const CoefficientTable& table, int i, float Mw, float R,
                            const Code& event_type, const Code& fault_type,
                            const Code& site_class) {
  Prediction prediction{};
  const Outcome outcome =
      predict_intensity(table, i, Mw, R, event_type, fault_type, site_class, prediction);
  EXPECT_TRUE(outcome.goes_on()) << outcome.message();
  return prediction;
}

}  // namespace gmimp::testing
