#include "scenario/control_text.h"

#include <string_view>

#include "model/categorical_terms.h"
#include "scenario/number_text.h"

namespace gmimp::scenario {
namespace {

constexpr std::string_view record_end = "\r\n";

void append_record(std::string& out, std::string_view text) {
  out += text;
  out += record_end;
}

void append_real_record(std::string& out, float value) {
  append_shortest(out, value);
  out += record_end;
}

void append_site(std::string& out, const ControlSite& site) {
  append_shortest(out, site.Mw);
  out += "  ";
  out += literal_of(site.fault_type);
  out += "  ";
  out += literal_of(site.event_type);
  out += "  ";
  out += literal_of(site.site_class);
  out += "  ";
  append_shortest(out, site.Rrup);
  out += record_end;
}

}  // namespace

std::string control_file_text(const GridControl& grid, const std::vector<ControlSite>* sites) {
  std::string out;
  out.reserve(1024 + (sites ? sites->size() * 40 : 0));
  append_record(out, "Mw: moment magnitude of the scenario (4.0 to 7.8)");
  append_real_record(out, grid.Mw);
  append_record(out, "Event type: M = mainshock, A = aftershock");
  append_record(out, literal_of(grid.event_type));
  append_record(out,
                "Fault type: TF thrust, TS thrust-strike-slip, SS strike-slip, "
                "NS normal-strike-slip, NF normal, U unknown");
  append_record(out, literal_of(grid.fault_type));
  append_record(out,
                "Site classes of the three distance-grid files (I rock, II stiff soil, "
                "III soft soil), one per line:");
  for (const CoefficientLine site_class : grid.site_classes) {
    append_record(out, literal_of(site_class));
  }
  append_record(out, "Distance grid: log-spaced rupture distances in km");
  append_record(out,
                "  Rrup_min: nearest distance (above 0), Rrup_max: farthest distance (at most "
                "200)");
  append_record(out, "  No.dis1:  number of distances (at least 2)");
  append_record(out, "Rrup_min  Rrup_max  No.dis1");
  append_shortest(out, grid.Rrup_min);
  out += "  ";
  append_shortest(out, grid.Rrup_max);
  out += "  ";
  out += std::to_string(grid.No_dis1);
  out += record_end;
  append_record(out, "Specific sites: 0 = no (distance-grid files only), 1 = yes (list below)");
  append_record(out, sites ? "1" : "0");
  if (!sites) return out;
  append_record(out, "Number of specific sites:");
  append_record(out, std::to_string(sites->size()));
  append_record(out, "Site list, one site per line:");
  append_record(out, "  Mw      magnitude (not range-checked)");
  append_record(out, "  TOF     fault type code");
  append_record(out, "  M/A     event type code");
  append_record(out, "  class   site class code");
  append_record(out, "  Rrup    rupture distance in km");
  append_record(out, "Mw    TOF  M/A  class  Rrup");
  for (const ControlSite& site : *sites) append_site(out, site);
  return out;
}

}  // namespace gmimp::scenario
