#include "run/coefficient_loader.h"

#include <algorithm>
#include <array>
#include <limits>

#include "model/coefficient_roles.h"
#include "textio/failure.h"
#include "textio/free_form.h"
#include "textio/memory.h"

namespace gmimp {
namespace {

void read_labels(text_record_file& file, CoefficientTable& table) {
  std::array<ReadItem, n_measures> items;
  for (int i = 0; i < n_measures; ++i) items[i] = text_item(table.label[i]);
  free_form_read(file, items);
}

// One coefficient line: its name (read and dropped), then the 23 values into `row`.
void read_coefficient_line(text_record_file& file, float* row) {
  Code name;
  std::array<ReadItem, 1 + n_measures> items;
  items[0] = text_item(name);
  for (int i = 0; i < n_measures; ++i) items[1 + i] = real_item(row[i]);
  free_form_read(file, items);
}

}  // namespace

std::int32_t count_records(text_record_file& file) {
  rewind_input(file);
  std::int32_t n = 0;
  FixedText<1> first_value;
  const ReadItem item[] = {text_item(first_value)};
  while (!at_end_of_file(file) && n < std::numeric_limits<std::int32_t>::max()) {
    if (free_form_read_status(file, item) != 0) break;
    ++n;
  }
  rewind_input(file);
  return n;
}

CoefficientTable load_coefficient_table() {
  CoefficientTable table;

  // The table is counted first, so that its rows are reserved once.
  const std::int32_t reserved_lines =
      count_records(open_text_file(input_unit, coefficient_table_path)) - 1;
  close_text_file(input_unit);
  reserve_array(table.values, std::int64_t{reserved_lines} * n_measures);

  text_record_file& file = open_text_file(input_unit, coefficient_table_path);
  const std::int32_t lines = count_records(file) - 1;
  read_labels(file, table);

  // A file that grew between the two counts is read to its end, but only the rows
  // reserved are kept.
  table.K = std::max(0, std::min(lines, reserved_lines));
  std::array<float, n_measures> spare_row{};
  for (std::int32_t k = 1; k <= lines; ++k) {
    float* row =
        k <= table.K ? table.values.data() + std::size_t(k - 1) * n_measures : spare_row.data();
    read_coefficient_line(file, row);
  }
  table.values.resize(std::size_t(table.K) * n_measures);

  // The model reads lines 1 to 21: a shorter table ends before a line it needs.
  if (table.K < coefficient_lines_used) io_failure(failure_end_of_file, input_unit);
  close_text_file(input_unit);
  return table;
}

}  // namespace gmimp
