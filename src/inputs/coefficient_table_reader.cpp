#include "inputs/coefficient_table_reader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "inputs/input_warnings.h"
#include "model/coefficient_roles.h"
#include "textio/endings.h"
#include "textio/notes.h"

namespace gmimp {
namespace {

Outcome read_labels(RecordSource& file, CoefficientTable& table) {
  std::array<ReadItem, n_measures> items;
  for (int i = 0; i < n_measures; ++i) items[i] = text_item(table.label[i]);
  return free_form_read(file, items, {.record = "the header line of 23 labels"});
}

// How the notes name the items of a coefficient line: "its name", then "the value for
// PGA" and so on by the labels.
struct CoefficientLineItems {
  explicit CoefficientLineItems(const CoefficientTable& table) {
    texts.emplace_back("its name");
    for (const Code& label : table.label)
      texts.push_back("the value for " + std::string(label.trimmed()));
    views.assign(texts.begin(), texts.end());
  }
  std::vector<std::string> texts;
  std::vector<std::string_view> views;
};

// Coefficient line k: its name (read and dropped), then the 23 values into `row`.
Outcome read_coefficient_line(RecordSource& file, std::int32_t k, float* row,
                              const CoefficientLineItems& names) {
  Code name;
  std::array<ReadItem, 1 + n_measures> items;
  items[0] = text_item(name);
  for (int i = 0; i < n_measures; ++i) items[1 + i] = real_item(row[i]);
  const std::string record = "coefficient line " + integer_text(k);
  return free_form_read(file, items, {.record = record, .items = names.views});
}

// A table of `lines` coefficient lines, fewer than the model reads, ends before a line it
// needs: after the last line read, or at a line that holds only the end-of-file mark.
Outcome too_few_lines(const RecordSource& file, std::int32_t lines) {
  ReadFailure failure{.kind = ReadFailure::Kind::end_of_file, .full_path = file.full_path};
  const std::size_t end = std::min(file.read_position, file.bytes.size());
  failure.end_mark = end < file.bytes.size() && file.bytes[end] == '\x1A';
  failure.line = failure.end_mark ? line_number(file.bytes, end)
                 : end == 0       ? 0
                                  : line_number(file.bytes, end - 1);
  const std::string expected = "coefficient line " + integer_text(std::max(lines, 0) + 1) +
                               " (the model reads lines 1 to 21)";
  failure.expected = expected;
  return Outcome::failure(failure_end_of_file, file.unit, std::string(file.full_path))
      .with_note(read_failure_note(failure));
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
                               CoefficientTable& table, Warnings* warnings) {
  const std::int32_t lines = count_coefficient_lines(file);
  if (Outcome read = read_labels(file, table); !read.goes_on()) return read;
  const std::size_t first_line = file.read_position;

  table.K = std::max(0, std::min(lines, reserved_lines));
  const CoefficientLineItems names(table);
  std::array<float, n_measures> spare_row{};
  for (std::int32_t k = 1; k <= lines; ++k) {
    float* row =
        k <= table.K ? table.values.data() + std::size_t(k - 1) * n_measures : spare_row.data();
    if (Outcome read = read_coefficient_line(file, k, row, names); !read.goes_on()) return read;
  }
  table.values.resize(std::size_t(table.K) * n_measures);
  if (warnings != nullptr) {
    warn_decimal_commas(file, first_line, file.bytes.size(), 1 + n_measures, "a coefficient line",
                        *warnings);
  }

  // The model reads lines 1 to 21: a shorter table ends before a line it needs.
  if (table.K < coefficient_lines_used) return too_few_lines(file, table.K);
  return Outcome::go_on();
}

}  // namespace gmimp
