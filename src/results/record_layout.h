// The parts of result records that both result files share, from the program's own
// data, put into their columns by result_lines.h: the labels of a header.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "model/coefficient_table.h"
#include "results/result_layout.h"
#include "results/result_lines.h"

namespace gmimp {

static_assert(layout::measures_per_block == n_measures);

// The 23 labels of the table, each its 50 characters, for put_header.
std::array<std::string_view, n_measures> label_views(const CoefficientTable& table);

// Ends a record of `length` bytes that starts at `record` with CR LF and returns where
// the next record starts.
inline char* end_of_record(char* record, std::size_t length) {
  record[length] = '\r';
  record[length + 1] = '\n';
  return record + length + 2;
}

}  // namespace gmimp
