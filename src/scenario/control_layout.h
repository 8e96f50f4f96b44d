// The layout of a control file, once for every writer of one: which value stands on which
// line, the caption lines of the example between them, and where each line comes from.
//
// The layout takes the texts of the values as they are to stand in the file. The checked
// writer (control_text.h) gives it the shortest decimals of binary32 values and the
// literals of codes; gmimp-scenario's `control`, which the page runs on its form, gives
// it texts as typed, refused or not, so that the page shows the program's own refusal of
// a value. Every record ends in CR LF.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gmimp::scenario {

// What a line of a control file holds.
enum class ControlLineKind : std::uint8_t {
  caption,
  Mw,
  event_type,
  fault_type,
  site_class_1,
  site_class_2,
  site_class_3,
  distance_grid,  // Rrup_min, Rrup_max and No.dis1 on one line
  iflag_specific_sites,
  n_specific_sites,
  site,  // a record of the site list
};

struct ControlLineSource {
  ControlLineKind kind = ControlLineKind::caption;
  std::uint32_t site = 0;  // for a site record: its number in the list, from 1
};

// The texts of the values from the magnitude to iflag_specific_sites.
struct GridRecordTexts {
  std::string_view Mw, event_type, fault_type;
  std::array<std::string_view, 3> site_classes;
  std::string_view Rrup_min, Rrup_max, No_dis1;
  std::string_view iflag_specific_sites;
};

// The texts of a site record's values, in the order of the record.
struct SiteRecordTexts {
  std::string_view Mw, fault_type, event_type, site_class, Rrup;
};

// A control file as it is written: its bytes and the source of each of its lines.
struct ControlText {
  std::string text;
  std::vector<ControlLineSource> sources;  // sources[n - 1]: line n
  std::uint32_t site_records = 0;          // site records appended so far
};

// The appends below make a control file in this order: the grid's records, then, when the
// file holds a site list, its head and one record per site. The file may end after the
// grid's records (the program reads no further when iflag_specific_sites is 0).
// REQUIRES: no text holds a CR or an LF (each would split its record).

// Appends the records from the magnitude to iflag_specific_sites, with their captions.
void append_grid_records(ControlText& out, const GridRecordTexts& grid);

// Appends the number of sites `n_specific_sites` (its text as it is to stand) and the
// captions of the site list.
void append_site_list_head(ControlText& out, std::string_view n_specific_sites);

// Appends the record of the next site of the list: its values separated by two blanks.
void append_site_record(ControlText& out, const SiteRecordTexts& site);

// The name of a line's source, as gmimp-scenario's `control --sources` writes it:
// "caption", "Mw", "event_type", "fault_type", "site_class_1" to "site_class_3",
// "distance_grid", "iflag_specific_sites", "n_specific_sites", or "site N".
std::string control_line_source_name(const ControlLineSource& source);

}  // namespace gmimp::scenario
