#include "inputs/coefficient_table_reader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "inputs/input_warnings.h"
#include "inputs/record_shape.h"
#include "model/coefficient_roles.h"
#include "textio/endings.h"
#include "textio/notes.h"

namespace gmimp {
namespace {

constexpr std::string_view header_record = "the header line of 23 labels";

// The header's statement: the 23 labels.
struct HeaderItems {
  explicit HeaderItems(CoefficientTable& table) {
    for (int i = 0; i < n_measures; ++i) {
      items[i] = text_item(table.label[i]);
      texts[i] = "label " + integer_text(i + 1);
      names[i] = texts[i];
    }
  }
  std::array<ReadItem, n_measures> items;
  std::array<std::string, n_measures> texts;
  std::array<std::string_view, n_measures> names;
};

// How the notes name the items of a coefficient line: "its name", then "the value for
// PGA" and so on by the labels; and the warnings: "name", "value for PGA".
struct CoefficientLineItems {
  explicit CoefficientLineItems(const CoefficientTable& table) {
    note_texts.emplace_back("its name");
    warning_texts.emplace_back("name");
    for (const Code& label : table.label) {
      note_texts.push_back("the value for " + std::string(label.trimmed()));
      warning_texts.push_back("value for " + std::string(label.trimmed()));
    }
    notes.assign(note_texts.begin(), note_texts.end());
    warnings.assign(warning_texts.begin(), warning_texts.end());
  }
  std::vector<std::string> note_texts;
  std::vector<std::string> warning_texts;
  std::vector<std::string_view> notes;
  std::vector<std::string_view> warnings;
};

// The statement of coefficient line k: its name (read and dropped), then the 23 values
// into `row`.
struct LineStatement {
  LineStatement(std::int32_t k, float* row) : record("coefficient line " + integer_text(k)) {
    items[0] = text_item(name);
    for (int i = 0; i < n_measures; ++i) items[1 + i] = real_item(row[i]);
  }
  Code name;
  std::array<ReadItem, 1 + n_measures> items;
  std::string record;
};

// The table's irregular records: the header (record 0) and the coefficient lines (record
// k for line k).
struct TableShapes {
  IrregularRecords records;
  std::string first_irregular;  // of the header or a line, for the note of a failure
};

// One statement of the table, read with its shape checked; a failure names the first
// irregular record before it.
Outcome read_checked(RecordSource& file, const CheckedRecord& record, std::size_t number,
                     std::span<const std::string_view> note_names, TableShapes& shapes) {
  const std::size_t begin = file.read_position;
  StatementShape shape;
  Outcome read =
      free_form_read(file, record.items, {.record = record.record, .items = note_names}, &shape);
  if (!read.goes_on()) return with_earlier_irregular(std::move(read), shapes.first_irregular);
  const ShapeFinding finding = find_shape(file.bytes, shape, record.items.size(), record.leftover);
  shapes.records.add({.index = number, .begin = begin}, finding);
  if (finding.irregular() && shapes.first_irregular.empty()) {
    shapes.first_irregular = irregular_record(file, begin, record);
  }
  return read;
}

Outcome read_labels(RecordSource& file, CoefficientTable& table, TableShapes& shapes) {
  const HeaderItems header(table);
  return read_checked(file,
                      {.record = header_record,
                       .items = header.items,
                       .names = header.names,
                       .leftover = LeftoverKind::anything},
                      0, {}, shapes);
}

Outcome read_coefficient_line(RecordSource& file, std::int32_t k, float* row,
                              const CoefficientLineItems& names, TableShapes& shapes) {
  const LineStatement line(k, row);
  return read_checked(file, {.record = line.record, .items = line.items, .names = names.warnings},
                      std::size_t(k), names.notes, shapes);
}

// The warnings of the table's irregular records, each read again into spare variables.
void warn_irregular_lines(const RecordSource& file, const CoefficientLineItems& names,
                          const TableShapes& shapes, Warnings& warnings) {
  std::array<float, n_measures> row{};
  std::optional<LineStatement> line;
  CoefficientTable labels;
  std::optional<HeaderItems> header;
  warn_irregular_records(
      file, shapes.records,
      [&](std::size_t number) -> CheckedRecord {
        if (number == 0) {
          header.emplace(labels);
          return {.record = header_record,
                  .items = header->items,
                  .names = header->names,
                  .leftover = LeftoverKind::anything};
        }
        line.emplace(static_cast<std::int32_t>(number), row.data());
        return {.record = line->record, .items = line->items, .names = names.warnings};
      },
      warnings);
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
  TableShapes shapes;
  Outcome read = read_labels(file, table, shapes);
  const std::size_t first_line = file.read_position;
  const CoefficientLineItems names(table);
  if (read.goes_on()) {
    table.K = std::max(0, std::min(lines, reserved_lines));
    std::array<float, n_measures> spare_row{};
    for (std::int32_t k = 1; k <= lines && read.goes_on(); ++k) {
      float* row =
          k <= table.K ? table.values.data() + std::size_t(k - 1) * n_measures : spare_row.data();
      read = read_coefficient_line(file, k, row, names, shapes);
    }
  }
  if (warnings != nullptr) {
    if (read.goes_on()) {
      warn_decimal_commas(file, first_line, file.bytes.size(), 1 + n_measures, "a coefficient line",
                          *warnings);
    }
    warn_irregular_lines(file, names, shapes, *warnings);
  }
  if (!read.goes_on()) return read;
  table.values.resize(std::size_t(table.K) * n_measures);

  // The model reads lines 1 to 21: a shorter table ends before a line it needs.
  if (table.K < coefficient_lines_used) {
    return with_earlier_irregular(too_few_lines(file, table.K), shapes.first_irregular);
  }
  return Outcome::go_on();
}

}  // namespace gmimp
