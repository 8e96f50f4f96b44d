/*
 * Builds the text of the program's two input files in memory; only write_inputs touches the disk,
 * through WorkDir::write. The coefficient table takes its numbers from a callback, and the control
 * file joins a GridControl to a tail of site records, which site_list starts.
 */
#include "fixtures.h"

#include "gmimp_runner.h"

namespace gmimp::testing {

std::string coefficient_table(const std::function<std::string(int k, int i)>& value) {
  std::string table;
  for (int i = 1; i <= 23; ++i) {
    table += i == 1 ? "IM" : " IM";
    table += std::to_string(i);
  }
  table += "\n";
  // The callback is called line by line: value(1, 1) to value(1, 23) fill the line c1 before
  // value(2, 1) is asked for.
  for (int k = 1; k <= 21; ++k) {
    table += 'c';
    table += std::to_string(k);
    for (int i = 1; i <= 23; ++i) table += " " + value(k, i);
    table += "\n";
  }
  return table;
}

std::string zero_coefficient_table() {
  return coefficient_table([](int, int) { return std::string("0.0"); });
}

std::string control_file(const GridControl& c, std::string_view sites) {
  std::string text;
  text += "Mw:\n" + c.Mw + "\n";
  text += "Event type:\n" + c.event_type + "\n";
  text += "Fault type:\n" + c.fault_type + "\n";
  text += "Site classes:\n";
  for (const std::string& site_class : c.site_classes) text += site_class + "\n";
  // These four lines are records 11 to 14, which puts the distances on record 15 and the flag on
  // record 17; one caption more or less would shift both.
  text += "Distance grid\n  nearest and farthest distance\n  and the number of distances\n";
  text += "Rrup_min Rrup_max No.dis1\n";
  text += c.Rrup_min + " " + c.Rrup_max + " " + c.No_dis1 + "\n";
  text += "Specific sites:\n" + c.iflag_specific_sites + "\n";
  text += sites;
  return text;
}

// The count is written as given and not compared with `sites`, so a caller can announce 70000000
// sites and list none, or append the records itself.
std::string site_list(int n_specific_sites, std::initializer_list<std::string_view> sites) {
  std::string text = "Specific sites\n";
  text += std::to_string(n_specific_sites);
  text += "\n";
  for (int caption = 1; caption <= 7; ++caption) text += "  caption of the site list\n";
  for (const std::string_view site : sites) {
    text += site;
    text += "\n";
  }
  return text;
}

std::string site_list(std::initializer_list<std::string_view> sites) {
  return site_list(static_cast<int>(sites.size()), sites);
}

void write_inputs(const WorkDir& dir, const GridControl& control, std::string_view sites) {
  dir.write("input/Coefficients_Rrup_Siteclass.txt", zero_coefficient_table());
  dir.write("input/Variables.ctl", control_file(control, sites));
}

}  // namespace gmimp::testing
