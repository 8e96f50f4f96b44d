// The parts of result records that both result files share, written in the columns of
// result_layout.h: the three blocks of labels of a header and the three blocks of
// values of a data record.
#pragma once

#include <cstddef>
#include <span>

#include "model/coefficient_table.h"
#include "results/result_layout.h"

namespace gmimp {

static_assert(layout::measures_per_block == n_measures);

// Writes the 23 labels three times, from `out` on: 69 fields of 15 characters.
void put_label_blocks(char* out, const CoefficientTable& table);

// Writes the E15.7 fields of `values` one after the other from `out` on: the 69 value
// fields of a record in the order line_value_blocks gives them (the 23 medians, the 23
// lower bounds, then the 23 upper bounds), in a grid record with the distance before
// them.
void put_value_fields(char* out, std::span<const float> values);

// Ends a record of `length` bytes that starts at `record` with CR LF and returns where
// the next record starts.
inline char* end_of_record(char* record, std::size_t length) {
  record[length] = '\r';
  record[length + 1] = '\n';
  return record + length + 2;
}

}  // namespace gmimp
