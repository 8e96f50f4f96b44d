// The bytes of a result line, made and read by functions over memory: the one place
// where a field of a result file is put into a line and the one where it is read back,
// for the writers, gmimp-plot, the Python module and the page alike. The columns are
// those of result_layout.h; the making edits with the program's field editors.
//
// Reading is exact: a numeric field gives the binary32 number nearest to its decimal
// text (ties to even), converted from the text in one rounding. A field shows 7
// significant digits, fewer than the 9 that tell every binary32 number apart, so a value
// read back is the written value rounded to those digits, not always the value itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "results/result_layout.h"

namespace gmimp {

enum class ResultKind { grid, sites };

// The labels of a header line, trimmed, in the order of the columns.
using MeasureLabels = std::array<std::string, layout::measures_per_block>;

// The text with leading and trailing blanks removed.
constexpr std::string_view trim_blanks(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return text.substr(begin, end - begin);
}

// The characters of a header and of a data line of the kind, before the line end.
constexpr std::size_t header_length(ResultKind kind) {
  return kind == ResultKind::grid ? layout::grid_record_length : layout::sites_header_length;
}
constexpr std::size_t record_length(ResultKind kind) {
  return kind == ResultKind::grid ? layout::grid_record_length : layout::sites_record_length;
}
// Where value k (0 to 68: the medians, the lower, then the upper bounds) of a data line
// starts.
constexpr std::size_t value_offset(ResultKind kind, int k) {
  return (kind == ResultKind::grid ? layout::grid_first_value : layout::sites_first_value) +
         static_cast<std::size_t>(layout::value_width) * static_cast<std::size_t>(k);
}

// ---- Making. Each function writes exactly the columns it names and nothing else.

// The whole header of a file of the kind from `line` on (header_length(kind) bytes): the
// leading headings, then the labels three times, each left-aligned and cut or
// blank-filled to 15 characters (as the A15 edit of a 50-character label shows it).
using LabelViews = std::span<const std::string_view, layout::measures_per_block>;
void put_header(char* line, ResultKind kind, LabelViews labels);

// The magnitude as the name of a distance-grid file shows it: Mw edited F3.1, without
// blanks ("6.4" for 6.45, "7.8" for 7.8; asterisks when it does not fit).
std::string grid_name_magnitude(float Mw);

// The distance field of a grid data line (columns 1 to 15).
void put_grid_distance(char* line, float rrup);

// The four leading fields of a site's data line and the blank after Mw (columns 1 to
// 35): Mw (F6.2), the first 6 characters of the fault type's code and the first 10 of the
// site class's, each blank-filled, and Rrup (F12.5).
void put_site_fields(char* line, float mw, std::string_view fault_type, std::string_view site_class,
                     float rrup);

// One value field (E15.7) at `field`.
void put_value_field(char* field, float value);

// The value fields of `values` one after the other from `field` on, each the bytes of
// put_value_field, made many at once in vector registers where the processor has them:
// the value blocks of a data line, in the order value_offset numbers them, and in a grid
// line the distance field with them (one row of 70 fields from column 1).
void put_value_fields(char* field, std::span<const float> values);

// ---- Reading.

// The binary32 number nearest to a numeric field's text. Takes what the field editors
// write (E15.7, F6.2, F12.5, "Infinity", "Inf", "NaN", the exponent form without its
// letter beyond two exponent digits, a field of asterisks, which reads as NaN) and, for
// files edited by hand, a leading "+", "e", "D" or "d" as exponent letter and any case of
// "inf", "infinity" and "nan". Blanks around the number are ignored; blanks inside it, an
// empty field or any other text give false (and leave `value` alone). A value beyond
// the binary32 range reads as the nearest binary32, an infinity or a zero.
bool read_number_field(std::string_view field, float& value);

// A header line: its kind and its labels (trimmed).
struct ResultHeader {
  ResultKind kind = ResultKind::grid;
  MeasureLabels labels;
};

// A data line. `values` holds the 23 medians, then the 23 lower and the 23 upper
// one-sigma bounds. `mw` is NaN in grid files; `fault_type` and `site_class` are the
// trimmed code fields of a site, empty in grid files. The views point into `line`.
struct ResultRecord {
  std::int64_t line_number = 0;  // 1 is the header
  std::string_view line;         // the line's characters, without its line end
  float rrup = 0;
  float mw = 0;
  std::string_view fault_type, site_class;
  std::array<float, layout::values_per_record> values{};
};

// Reads a header line (without its line end). Returns "" when it is the header of a
// result file, else what is wrong with it. `cut_off`: the file ends inside this line.
std::string read_header_line(std::string_view line, ResultHeader& header, bool cut_off = false);

// Reads a data line of a file of the kind into `record` (all but its line number).
// Returns "" or what is wrong with it, naming the field and its columns for a field that
// is not a number. `cut_off`: the file ends inside this line.
std::string read_data_line(ResultKind kind, std::string_view line, ResultRecord& record,
                           bool cut_off = false);

// The trimmed text of fields of a data line, exactly as written.
// REQUIRES: `line` passed read_data_line for the kind.
std::string_view rrup_text(ResultKind kind, std::string_view line);
std::string_view value_text(ResultKind kind, std::string_view line, int value_index);
std::string_view sites_mw_text(std::string_view line);

}  // namespace gmimp
