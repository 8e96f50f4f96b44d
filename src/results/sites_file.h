// The specific-sites result file.
#pragma once

#include "model/coefficient_table.h"
#include "run/control_values.h"

namespace gmimp {

// Writes the whole file: the header, then one record per site of `sites`, in order.
void write_sites_file(const CoefficientTable& table, const SiteList& sites);

}  // namespace gmimp
