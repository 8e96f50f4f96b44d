/*
 * Builds the text of a control file from option texts, and separately lists what each of its lines
 * holds. Required options are checked before anything is appended, so when names of missing
 * options are returned `out` is untouched. The grid records come first; a site list, if wanted,
 * follows as its count and then one record per site.
 */
#include "scenario_tool/control_command.h"

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace gmimp::scenario_tool {

std::string make_control_file(const ToolOptions& options, scenario::ControlText& out) {
  const ControlTextOptions& control = options.control;
  std::string missing;
  // The order of the pairs is the order of the names in the message.
  for (const auto& [given, name] : std::initializer_list<std::pair<bool, std::string_view>>{
           {options.Mw.has_value(), "--mw"},
           {options.event_type.has_value(), "--event"},
           {options.fault_type.has_value(), "--fault"},
           {control.site_classes.has_value(), "--site-classes"},
           {control.Rrup_min.has_value(), "--rrup-min"},
           {control.Rrup_max.has_value(), "--rrup-max"},
           {control.No_dis1.has_value(), "--n-distances"}}) {
    if (given) continue;
    missing += missing.empty() ? "control needs " : ", ";
    missing += name;
  }
  if (!missing.empty()) return missing;

  // The optionals are dereferenced from here on, which the return above makes valid.
  const std::array<std::string, 3>& classes = *control.site_classes;
  // A given flag text wins, even where it disagrees with the presence of a site list.
  const std::string_view iflag = control.iflag_specific_sites.has_value()
                                     ? std::string_view(*control.iflag_specific_sites)
                                     : (control.site_list ? "1" : "0");
  out.text.reserve(1024 + control.sites.size() * 40);
  scenario::append_grid_records(out, {*options.Mw,
                                      *options.event_type,
                                      *options.fault_type,
                                      {classes[0], classes[1], classes[2]},
                                      *control.Rrup_min,
                                      *control.Rrup_max,
                                      *control.No_dis1,
                                      iflag});
  // The list may be wanted with no sites in it; then the count written is 0 and no record follows.
  if (!control.site_list) return {};
  scenario::append_site_list_head(out, std::to_string(control.sites.size()));
  for (const std::array<std::string, 5>& site : control.sites) {
    scenario::append_site_record(out, {site[0], site[1], site[2], site[3], site[4]});
  }
  return {};
}

std::string control_sources_text(const scenario::ControlText& control) {
  std::string text;
  text.reserve(control.sources.size() * 10);
  for (const scenario::ControlLineSource& source : control.sources) {
    text += scenario::control_line_source_name(source);
    text += '\n';
  }
  return text;
}

}  // namespace gmimp::scenario_tool
