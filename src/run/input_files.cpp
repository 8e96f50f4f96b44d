/*
 * Opens an input file and loads its bytes, and builds the coefficient table from such a file in
 * two passes. The first pass counts the lines, so that the value array can be reserved in one
 * step; the second opens the same path again and fills the table. Both passes take their records
 * through the same helper, so they agree on whether a byte-order mark belongs to the text. The
 * first step that does not go on ends the load with its outcome.
 */
#include "run/input_files.h"

#include "inputs/coefficient_table_reader.h"
#include "inputs/input_warnings.h"
#include "platform/memory.h"
#include "textio/endings.h"

namespace gmimp {
namespace {

constexpr std::string_view kept_mark_consequence =
    "it is read as the first bytes of the first label, and the result files show that label"
    " with them (save the table without the mark, as plain UTF-8 or ASCII)";

// The records of the loaded `file`, without a byte-order mark when `mark` is skip.
RecordSource table_records(const TextFile& file, ByteOrderMark mark) {
  RecordSource records = record_source(file);
  if (mark == ByteOrderMark::skip && records.bytes.starts_with(utf8_byte_order_mark)) {
    // Only this view moves past the mark; the loaded bytes of the file stay as they are.
    records.bytes.remove_prefix(utf8_byte_order_mark.size());
  }
  return records;
}

}  // namespace

Outcome open_input_file(TextFile& file, std::string_view path, bool create_missing) {
  if (Outcome opened = open_text_file(file, input_unit, path, create_missing); !opened.goes_on()) {
    return opened;
  }
  return load_input(file);
}

Outcome load_coefficient_table(TextFile& file, std::string_view path, std::int64_t memory_limit,
                               CoefficientTable& table, ByteOrderMark mark, Warnings* warnings) {
  // The table is counted first, so that its rows are reserved once.
  if (Outcome opened = open_input_file(file, path); !opened.goes_on()) {
    return opened;
  }
  RecordSource counted = table_records(file, mark);
  // Warned about in the counting pass only, since the second pass meets the same mark and would
  // add the warning twice.
  if (warnings != nullptr && mark == ByteOrderMark::keep) {
    warn_byte_order_mark(counted, kept_mark_consequence, MarkEffect::read_as_text, *warnings);
  }
  const std::int32_t reserved_lines = count_coefficient_lines(counted);
  // Closed before the reservation, so a refused array leaves no input file connected.
  if (Outcome closed = close_text_file(file); !closed.goes_on()) return closed;
  // The line count is widened to 64 bits before the multiplication, so that a large table cannot
  // overflow a 32-bit product.
  if (Outcome reserved =
          reserve_array(table.values, std::int64_t{reserved_lines} * n_measures, memory_limit);
      !reserved.goes_on()) {
    return reserved;
  }

  if (Outcome opened = open_input_file(file, path); !opened.goes_on()) {
    return opened;
  }
  RecordSource records = table_records(file, mark);
  // The file has been opened anew since the count, so the reader is told how many lines the array
  // was reserved for.
  if (Outcome read = read_coefficient_table(records, reserved_lines, table, warnings);
      !read.goes_on()) {
    return read;
  }
  return close_text_file(file);
}

Outcome load_coefficient_table(TextFile& file, std::int64_t memory_limit, CoefficientTable& table,
                               Warnings* warnings) {
  return load_coefficient_table(file, coefficient_table_path, memory_limit, table,
                                ByteOrderMark::keep, warnings);
}

}  // namespace gmimp
