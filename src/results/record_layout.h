// The parts of result records that both result files share, from the program's own
// data, put into their columns by result_lines.h: the labels of a header and the three
// blocks of values of a data record.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "model/coefficient_table.h"
#include "model/prediction.h"
#include "results/result_layout.h"
#include "results/result_lines.h"

namespace gmimp {

static_assert(layout::measures_per_block == n_measures);

// The 23 labels of the table, each its 50 characters, for put_header.
std::array<std::string_view, n_measures> label_views(const CoefficientTable& table);

// Writes the 69 value fields of a record from `out` on: the 23 medians, the 23 lower
// bounds, then the 23 upper bounds. REQUIRES: values.size() == n_measures.
void put_value_blocks(char* out, std::span<const OutputValues> values);

// Ends a record of `length` bytes that starts at `record` with CR LF and returns where
// the next record starts.
inline char* end_of_record(char* record, std::size_t length) {
  record[length] = '\r';
  record[length + 1] = '\n';
  return record + length + 2;
}

}  // namespace gmimp
