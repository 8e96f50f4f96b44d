// gmimp-scenario's `control`: a control file from the texts of its values, in the layout
// of scenario/control_layout.h, and what each of its lines holds. The page writes the
// Variables.ctl of its form with it.
#pragma once

#include <string>

#include "scenario/control_layout.h"
#include "scenario_tool/tool_options.h"

namespace gmimp::scenario_tool {

// The control file of the texts `options` gives, into `out`; or, when a value is not
// given, the line that names the options missing ("control needs --mw, --rrup-max").
std::string make_control_file(const ToolOptions& options, scenario::ControlText& out);

// The sources of the lines of `control`, one name a line, each ended by LF.
std::string control_sources_text(const scenario::ControlText& control);

}  // namespace gmimp::scenario_tool
