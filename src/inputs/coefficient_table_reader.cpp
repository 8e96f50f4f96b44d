#include "inputs/coefficient_table_reader.h"

#include <algorithm>
#include <array>
#include <limits>

#include "model/coefficient_roles.h"
#include "textio/endings.h"

namespace gmimp {
namespace {

Outcome read_labels(RecordSource& file, CoefficientTable& table) {
  std::array<ReadItem, n_measures> items;
  for (int i = 0; i < n_measures; ++i) items[i] = text_item(table.label[i]);
  return free_form_read(file, items);
}

// One coefficient line: its name (read and dropped), then the 23 values into `row`.
Outcome read_coefficient_line(RecordSource& file, float* row) {
  Code name;
  std::array<ReadItem, 1 + n_measures> items;
  items[0] = text_item(name);
  for (int i = 0; i < n_measures; ++i) items[1 + i] = real_item(row[i]);
  return free_form_read(file, items);
}

}  // namespace

std::int32_t count_records(RecordSource& file) {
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

std::int32_t count_coefficient_lines(RecordSource& file) { return count_records(file) - 1; }

Outcome read_coefficient_table(RecordSource& file, std::int32_t reserved_lines,
                               CoefficientTable& table) {
  const std::int32_t lines = count_coefficient_lines(file);
  if (Outcome read = read_labels(file, table); !read.goes_on()) return read;

  table.K = std::max(0, std::min(lines, reserved_lines));
  std::array<float, n_measures> spare_row{};
  for (std::int32_t k = 1; k <= lines; ++k) {
    float* row =
        k <= table.K ? table.values.data() + std::size_t(k - 1) * n_measures : spare_row.data();
    if (Outcome read = read_coefficient_line(file, row); !read.goes_on()) return read;
  }
  table.values.resize(std::size_t(table.K) * n_measures);

  // The model reads lines 1 to 21: a shorter table ends before a line it needs.
  if (table.K < coefficient_lines_used) {
    return Outcome::failure(failure_end_of_file, file.unit, std::string(file.full_path));
  }
  return Outcome::go_on();
}

}  // namespace gmimp
