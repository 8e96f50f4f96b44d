/*
 * Appends warnings about two things found in an input file's bytes, numbers that look written with
 * a decimal comma and a leading UTF-8 mark, without moving the file's read position.
 */
#include "inputs/input_warnings.h"

#include "textio/decimal_comma.h"

namespace gmimp {

void warn_decimal_commas(const RecordSource& file, std::size_t begin, std::size_t end,
                         std::size_t values_per_record, std::string_view what, Warnings& warnings) {
  constexpr std::size_t most_listed = 3;
  const DecimalCommaLines found =
      suspected_decimal_commas(file.bytes, begin, end, values_per_record, most_listed);
  for (const DecimalCommaLine& line : found.listed) {
    warnings.push_back({decimal_comma_warning(file.full_path, line.line, line.token, line.values,
                                              what, values_per_record)});
  }
  // `count` covers the unlisted lines too: with 5 suspected lines, 3 get their own warning and
  // this one stands for the other 2.
  if (found.count > found.listed.size()) {
    warnings.push_back({more_lines_warning(file.full_path, found.count - found.listed.size())});
  }
}

void warn_byte_order_mark(const RecordSource& file, std::string_view consequence, MarkEffect effect,
                          Warnings& warnings) {
  if (file.bytes.starts_with(utf8_byte_order_mark)) {
    // Only a mark that is read as text sets `fails_strict`.
    warnings.push_back({.text = byte_order_mark_warning(file.full_path, consequence),
                        .fails_strict = effect == MarkEffect::read_as_text});
  }
}

}  // namespace gmimp
