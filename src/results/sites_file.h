// The specific-sites result file.
#pragma once

#include "model/coefficient_table.h"
#include "model/control_values.h"
#include "results/result_files.h"

namespace gmimp {

// The file "./output/GMIMPs_specific_sites_siteclass.dat": the header, then one record
// per site of `sites`, in order. A site with a bad code stops the run with the records
// of the sites before it in the file.
// REQUIRES: `table` and `sites` outlive the result.
ResultFile sites_result_file(const CoefficientTable& table, const SiteList& sites);

}  // namespace gmimp
