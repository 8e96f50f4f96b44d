// A result file must not be opened on a name that the file system takes for a file that
// the same run wrote under another name: on Windows, which ignores case, the grid file of
// site class "ii" after the one of "II" would open that file and cut it.
#pragma once

#include <cstddef>

#include "model/coefficient_table.h"
#include "model/control_values.h"
#include "textio/outcome.h"

namespace gmimp {

// Before grid file k (0 to 2) of `control` is opened, after files 0 to k - 1 were
// written: when its name is such a name, the ending that its codes give (a name that
// differs from a written one in case only holds a code that matches no literal) comes now,
// before the file is opened; otherwise the run goes on.
// REQUIRES: table.K >= coefficient_lines_used.
Outcome refuse_name_of_earlier_file(const CoefficientTable& table, const ControlValues& control,
                                    std::size_t k);

}  // namespace gmimp
