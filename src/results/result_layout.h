// The fixed-column layouts of the two kinds of result file: the one definition that the
// writers use to make them and gmimp-plot uses to read them. Offsets count from 0 and
// the lengths count the characters of a line before its CR LF.
//
// Distance-grid file: the header and every data record are 70 fields of 15 columns:
// the distance, then the 23 medians, the 23 values one sigma below and the 23 one sigma
// above, in the order of the labels. Header field 1 is "Rrup " right-aligned; the label
// fields are the labels left-aligned, cut at 15.
//
// Specific-sites file: a data record is Mw (F6.2), one blank, the fault type (A6), the
// site class (A10), the distance (F12.5), then the same 69 values. Its header has no
// blank after its first field, so it is one column shorter than a data record.
#pragma once

#include <cstddef>
#include <string_view>

namespace gmimp::layout {

// The values of every record: 3 blocks of 23, each an E15.7 field.
inline constexpr int measures_per_block = 23;
inline constexpr int values_per_record = 3 * measures_per_block;
inline constexpr int value_width = 15;
inline constexpr int value_digits = 7;
inline constexpr int label_width = 15;  // a heading holds the first 15 characters of a label
inline constexpr std::size_t values_length = std::size_t{value_width} * values_per_record;

// Names: "GMIMPs_<Mw>-<event type>-<fault type>-<site class>.dat" in the folder output,
// and one fixed name for the specific-sites file.
inline constexpr std::string_view result_folder = "./output/";
inline constexpr std::string_view file_name_prefix = "GMIMPs_";
inline constexpr std::string_view file_name_suffix = ".dat";
inline constexpr std::string_view sites_file_name = "GMIMPs_specific_sites_siteclass.dat";
inline constexpr std::string_view sites_file_path = "./output/GMIMPs_specific_sites_siteclass.dat";
static_assert(sites_file_path.size() == result_folder.size() + sites_file_name.size());

// The label field of measure 1 may begin with the UTF-8 byte-order mark that began the
// coefficient table (the program writes labels byte for byte). A reader takes that label
// without it: the mark is no part of the label.
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view without_byte_order_mark(std::string_view first_label) {
  return first_label.starts_with(byte_order_mark) ? first_label.substr(byte_order_mark.size())
                                                  : first_label;
}

// Distance-grid file.
inline constexpr std::string_view grid_distance_heading = "Rrup ";
inline constexpr std::size_t grid_record_length = std::size_t{value_width} + values_length;
inline constexpr std::size_t grid_first_value = value_width;  // field 1 is the distance
inline constexpr std::string_view grid_header_start = "          Rrup ";
static_assert(grid_header_start.size() == std::size_t{value_width});

// Specific-sites file: the four leading fields of a data record.
struct LeadingField {
  std::size_t offset;
  int width;
  int digits;  // for the two reals; 0 for the texts
};
inline constexpr LeadingField sites_mw{0, 6, 2};
inline constexpr std::size_t sites_gap_offset = 6;  // the blank after Mw, data records only
inline constexpr LeadingField sites_fault_type{7, 6, 0};
inline constexpr LeadingField sites_site_class{13, 10, 0};
inline constexpr LeadingField sites_rrup{23, 12, 5};
inline constexpr std::size_t sites_first_value = 35;
inline constexpr std::size_t sites_record_length = sites_first_value + values_length;
static_assert(sites_rrup.offset + sites_rrup.width == sites_first_value);

// The specific-sites header: the headings of the leading fields, each right-aligned in
// the width of its field, one after the other without the gap.
struct Heading {
  std::string_view text;
  int width;
};
inline constexpr Heading sites_headings[] = {
    {"Mw", sites_mw.width},
    {"TOF", sites_fault_type.width},
    {"siteclass", sites_site_class.width},
    {"Rrup ", sites_rrup.width},
};
inline constexpr std::size_t sites_first_label = sites_first_value - 1;
inline constexpr std::size_t sites_header_length = sites_record_length - 1;
inline constexpr std::string_view sites_header_start = "    Mw   TOF siteclass       Rrup ";
static_assert(sites_header_start.size() == sites_first_label);

}  // namespace gmimp::layout
