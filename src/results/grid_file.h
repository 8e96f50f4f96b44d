// The distance-grid result file of one grid site class.
#pragma once

#include <span>

#include "model/coefficient_table.h"
#include "run/control_values.h"

namespace gmimp {

// Writes the whole file for `site_class`: the header, then one record of 70 E15.7
// fields per grid distance (R, 23 medians, 23 lower bounds, 23 upper bounds).
void write_grid_file(const CoefficientTable& table, const ControlValues& control,
                     std::span<const float> grid, const Code& site_class);

}  // namespace gmimp
