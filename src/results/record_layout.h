// Column layout shared by the two result files.
#pragma once

#include <cstddef>
#include <string_view>

#include <span>

#include "model/coefficient_table.h"
#include "model/prediction.h"

namespace gmimp {

// Every value field: E15.7.
inline constexpr int value_width = 15;
inline constexpr int value_digits = 7;

// A label field holds the first 15 characters of a label.
inline constexpr int label_width = 15;

// The 69 values after a record's leading fields: 23 medians, 23 lower, 23 upper bounds.
inline constexpr int values_per_record = 3 * n_measures;

// Writes the 23 labels three times, from `out` on: 69 fields of 15 characters.
void put_label_blocks(char* out, const CoefficientTable& table);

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
