#include "fixtures.h"

#include "gmimp_runner.h"

namespace gmimp::testing {

std::string zero_coefficient_table() {
  std::string table = "IM";
  for (int i = 1; i <= 23; ++i) {
    table += " IM";
    table += std::to_string(i);
  }
  table += "\n";
  for (int k = 1; k <= 21; ++k) {
    table += 'c';
    table += std::to_string(k);
    for (int i = 1; i <= 23; ++i) table += " 0.0";
    table += "\n";
  }
  return table;
}

std::string control_file(const GridControl& c, std::string_view sites) {
  std::string text;
  text += "Mw:\n" + c.Mw + "\n";
  text += "Event type:\n" + c.event_type + "\n";
  text += "Fault type:\n" + c.fault_type + "\n";
  text += "Site classes:\n";
  for (const std::string& site_class : c.site_classes) text += site_class + "\n";
  text += "Distance grid\n  nearest and farthest distance\n  and the number of distances\n";
  text += "Rrup_min Rrup_max No.dis1\n";
  text += c.Rrup_min + " " + c.Rrup_max + " " + c.No_dis1 + "\n";
  text += "Specific sites:\n" + c.iflag_specific_sites + "\n";
  text += sites;
  return text;
}

void write_inputs(const WorkDir& dir, const GridControl& control, std::string_view sites) {
  dir.write("input/Coefficients_Rrup_Siteclass.txt", zero_coefficient_table());
  dir.write("input/Variables.ctl", control_file(control, sites));
}

}  // namespace gmimp::testing
