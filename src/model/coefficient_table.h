// The coefficient table as held in memory: 23 intensity-measure labels and K
// coefficient lines of 23 binary32 values, stored line after line.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "textio/fixed_text.h"

namespace gmimp {

// The number of intensity measures: a constant of the program, not read from the file.
inline constexpr int n_measures = 23;

struct CoefficientTable {
  std::array<Code, n_measures> label;  // label[i - 1] is label(i)
  std::int32_t K = 0;                  // the number of coefficient lines
  std::vector<float> values;           // K rows of n_measures values, row after row
};

// c_k(i): coefficient line k (from 1) for intensity measure i (from 1 to 23).
// REQUIRES: 1 <= k <= table.K, 1 <= i <= n_measures.
inline float coefficient(const CoefficientTable& table, int k, int i) {
  return table
      .values[static_cast<std::size_t>(k - 1) * n_measures + static_cast<std::size_t>(i - 1)];
}

}  // namespace gmimp
