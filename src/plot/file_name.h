// What the names of gmimp's result files tell: which files in a folder are result
// files, and the scenario of a distance-grid file, which only its name carries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gmimp::plot {

// "GMIMPs_" ... ".dat": the names gmimp gives its result files.
bool is_result_file_name(std::string_view file_name);

// The scenario of a distance-grid file "GMIMPs_<Mw>-<event>-<fault>-<site class>.dat".
struct GridScenario {
  std::string mw;          // as in the name, e.g. "6.5"
  std::string event_type;  // e.g. "M"
  std::string fault_type;  // e.g. "SS"
  std::string site_class;  // e.g. "II"; may hold further "-", pieces are split at the first three
};

// The scenario, or nothing when the name has fewer than three "-" between "GMIMPs_"
// and ".dat" (or is not a result file name). Pieces may be empty.
std::optional<GridScenario> parse_grid_file_name(std::string_view file_name);

}  // namespace gmimp::plot
