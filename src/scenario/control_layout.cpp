/*
 * Builds the text of a control file record by record, and beside it a table that tells what each
 * line holds. The captions are fixed here; the values are copied in as given, with no check. A
 * record adds its bytes and its table entry in the same call, so the two stay in step as long as
 * no value brings a line break of its own. The grid's records come first, then the head of the
 * site list, then one call per site; the order is up to the caller.
 */
#include "scenario/control_layout.h"

namespace gmimp::scenario {
namespace {

constexpr std::string_view record_end = "\r\n";
// Parts the values that share a line, in the distance grid and in the site records alike.
constexpr std::string_view value_separator = "  ";

// One record end in the text goes with one entry in sources: this pairing is what lets a line
// number serve as an index into sources.
void append_line(ControlText& out, std::string_view text, ControlLineSource source) {
  out.text += text;
  out.text += record_end;
  out.sources.push_back(source);
}

void append_caption(ControlText& out, std::string_view text) {
  append_line(out, text, {ControlLineKind::caption});
}

// {kind} sets the first member only, so the site number keeps its default of 0.
void append_value(ControlText& out, std::string_view text, ControlLineKind kind) {
  append_line(out, text, {kind});
}

}  // namespace

void append_grid_records(ControlText& out, const GridRecordTexts& grid) {
  append_caption(out, "Mw: moment magnitude of the scenario (4.0 to 7.8)");
  append_value(out, grid.Mw, ControlLineKind::Mw);
  append_caption(out, "Event type: M = mainshock, A = aftershock");
  append_value(out, grid.event_type, ControlLineKind::event_type);
  append_caption(out,
                 "Fault type: TF thrust, TS thrust-strike-slip, SS strike-slip, "
                 "NS normal-strike-slip, NF normal, U unknown");
  append_value(out, grid.fault_type, ControlLineKind::fault_type);
  append_caption(out,
                 "Site classes of the three distance-grid files (I rock, II stiff soil, "
                 "III soft soil), one per line:");
  // Each class has a kind of its own, so that a line points to one class and not just to the group
  // of three.
  append_value(out, grid.site_classes[0], ControlLineKind::site_class_1);
  append_value(out, grid.site_classes[1], ControlLineKind::site_class_2);
  append_value(out, grid.site_classes[2], ControlLineKind::site_class_3);
  append_caption(out, "Distance grid: log-spaced rupture distances in km");
  append_caption(out,
                 "  Rrup_min: nearest distance (above 0), Rrup_max: farthest distance (at most "
                 "200)");
  append_caption(out, "  No.dis1:  number of distances (at least 2)");
  append_caption(out, "Rrup_min  Rrup_max  No.dis1");
  // Three values on one line make one record and so one source entry: "1", "200" and "20" give "1
  // 200  20".
  std::string distances;
  distances.append(grid.Rrup_min).append(value_separator);
  distances.append(grid.Rrup_max).append(value_separator).append(grid.No_dis1);
  append_value(out, distances, ControlLineKind::distance_grid);
  append_caption(out, "Specific sites: 0 = no (distance-grid files only), 1 = yes (list below)");
  append_value(out, grid.iflag_specific_sites, ControlLineKind::iflag_specific_sites);
}

void append_site_list_head(ControlText& out, std::string_view n_specific_sites) {
  append_caption(out, "Number of specific sites:");
  // Written as given: that the number agrees with the site records appended later is up to the
  // caller.
  append_value(out, n_specific_sites, ControlLineKind::n_specific_sites);
  append_caption(out, "Site list, one site per line:");
  append_caption(out, "  Mw      magnitude (not range-checked)");
  append_caption(out, "  TOF     fault type code");
  append_caption(out, "  M/A     event type code");
  append_caption(out, "  class   site class code");
  append_caption(out, "  Rrup    rupture distance in km");
  append_caption(out, "Mw    TOF  M/A  class  Rrup");
}

void append_site_record(ControlText& out, const SiteRecordTexts& site) {
  // The record is put together in out.text itself, not through append_line, so the record end and
  // the source entry have to be added here as well.
  std::string& text = out.text;
  text.append(site.Mw).append(value_separator);
  text.append(site.fault_type).append(value_separator);
  text.append(site.event_type).append(value_separator);
  text.append(site.site_class).append(value_separator);
  text.append(site.Rrup).append(record_end);
  // The counter goes up before it is stored, so the first site is number 1; it is kept in out, so
  // the numbering runs on from call to call.
  out.sources.push_back({ControlLineKind::site, ++out.site_records});
}

std::string control_line_source_name(const ControlLineSource& source) {
  switch (source.kind) {
    case ControlLineKind::caption:
      return "caption";
    case ControlLineKind::Mw:
      return "Mw";
    case ControlLineKind::event_type:
      return "event_type";
    case ControlLineKind::fault_type:
      return "fault_type";
    case ControlLineKind::site_class_1:
      return "site_class_1";
    case ControlLineKind::site_class_2:
      return "site_class_2";
    case ControlLineKind::site_class_3:
      return "site_class_3";
    case ControlLineKind::distance_grid:
      return "distance_grid";
    case ControlLineKind::iflag_specific_sites:
      return "iflag_specific_sites";
    case ControlLineKind::n_specific_sites:
      return "n_specific_sites";
    case ControlLineKind::site:
      return "site " + std::to_string(source.site);
  }
  // Reached only by a value that is none of the enumerators. The switch has no default, so a
  // compiler can warn when a new kind has no case.
  return "caption";
}

}  // namespace gmimp::scenario
