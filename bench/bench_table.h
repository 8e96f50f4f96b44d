// A coefficient table for the benchmarks: coefficients of plausible size for every line
// and measure.
#pragma once

#include <cstddef>

#include "model/coefficient_table.h"

namespace gmimp {

inline CoefficientTable bench_table() {
  CoefficientTable table;
  table.K = 21;
  table.values.resize(std::size_t{21} * n_measures);
  for (int k = 1; k <= 21; ++k) {
    for (int i = 1; i <= n_measures; ++i) {
      const float value = 0.01f * static_cast<float>((k * 37 + i * 11) % 97) - 0.4f;
      table.values[static_cast<std::size_t>((k - 1) * n_measures + (i - 1))] = value;
    }
  }
  return table;
}

}  // namespace gmimp
