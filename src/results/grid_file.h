// The distance-grid result file of one grid site class.
#pragma once

#include <span>

#include "model/coefficient_table.h"
#include "model/control_values.h"
#include "results/result_files.h"

namespace gmimp {

// The file for `site_class`: its name from the scenario, the header, then one record of
// 70 E15.7 fields per grid distance (R, 23 medians, 23 lower bounds, 23 upper bounds).
// A bad code stops the run with the header alone in the file, as the first line's
// prediction would; a code that must not steer a path stops it before the file is named.
// REQUIRES: `table` and `grid` outlive the result.
ResultFile grid_result_file(const CoefficientTable& table, const ControlValues& control,
                            std::span<const float> grid, const Code& site_class);

}  // namespace gmimp
