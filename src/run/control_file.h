// Reading the control file "./input/Variables.ctl" by position, with the range checks
// of the model's range of application.
#pragma once

#include <string_view>

#include "run/control_values.h"
#include "textio/text_file.h"

namespace gmimp {

inline constexpr std::string_view control_file_path = "./input/Variables.ctl";

// Reads records 1 to 15 and checks Mw after record 2, then Rrup_max, Rrup_min and
// No.dis1 after record 15. A failed check prints its message, pauses and stops.
ControlValues read_control_values(text_record_file& file);

// Reads records 16 and 17; in specific-sites mode (iflag_specific_sites = 1) also
// records 18 to 26 and the site records, and returns the site list; in distance-grid
// mode (0) returns an empty list; any other flag prints its message, pauses and stops.
struct ModeAndSites {
  bool specific_sites = false;
  SiteList sites;
};
ModeAndSites read_mode_and_sites(text_record_file& file);

}  // namespace gmimp
