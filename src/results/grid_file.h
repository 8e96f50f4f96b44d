// The distance-grid result file of one grid site class.
#pragma once

#include <span>

#include "model/coefficient_table.h"
#include "model/control_values.h"
#include "platform/text_file.h"
#include "textio/outcome.h"

namespace gmimp {

// Writes the whole file for `site_class` through `file` (connected here as unit 201 and
// closed again once complete): the header, then one record of 70 E15.7 fields per grid
// distance (R, 23 medians, 23 lower bounds, 23 upper bounds). A bad code stops the run
// with the header alone in the file, as the first line's prediction would.
Outcome write_grid_file(TextFile& file, const CoefficientTable& table, const ControlValues& control,
                        std::span<const float> grid, const Code& site_class);

}  // namespace gmimp
