// The fixed-column layouts of gmimp's two kinds of result file, as offsets (0-based)
// and widths, and the trimmed text of a field. Every line ends with CR LF; the
// offsets below count the characters before the line end.
#pragma once

#include <cstddef>
#include <string_view>

namespace gmimp::plot {

inline constexpr int measure_count = 23;               // intensity measures per line
inline constexpr int value_count = 3 * measure_count;  // median, median-sigma, median+sigma
inline constexpr std::size_t value_width = 15;         // E15.7 fields and label fields

// Distance-grid result file: every line, header included, is 70 fields of 15.
inline constexpr std::size_t grid_line_length = 1050;
inline constexpr std::string_view grid_header_start = "          Rrup ";
inline constexpr std::size_t grid_first_value = 15;  // field 1 is Rrup

// Specific-sites result file: a 1069-character header and 1070-character records.
inline constexpr std::size_t sites_header_length = 1069;
inline constexpr std::size_t sites_record_length = 1070;
inline constexpr std::string_view sites_header_start = "    Mw   TOF siteclass       Rrup ";
inline constexpr std::size_t sites_first_label = 34;  // header: labels from column 35
inline constexpr std::size_t sites_mw_offset = 0, sites_mw_width = 6;          // F6.2
inline constexpr std::size_t sites_gap_offset = 6;                             // one blank
inline constexpr std::size_t sites_fault_offset = 7, sites_fault_width = 6;    // A6
inline constexpr std::size_t sites_class_offset = 13, sites_class_width = 10;  // A10
inline constexpr std::size_t sites_rrup_offset = 23, sites_rrup_width = 12;    // F12.5
inline constexpr std::size_t sites_first_value = 35;

// The text with leading and trailing blanks removed.
constexpr std::string_view trim_blanks(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return text.substr(begin, end - begin);
}

}  // namespace gmimp::plot
