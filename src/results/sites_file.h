// The specific-sites result file.
#pragma once

#include "model/coefficient_table.h"
#include "model/control_values.h"
#include "platform/text_file.h"
#include "textio/outcome.h"

namespace gmimp {

// Writes the whole file "./output/GMIMPs_specific_sites_siteclass.dat" through `file`
// (connected here as unit 201 and closed again once complete): the header, then one
// record per site of `sites`, in order. A site with a bad code stops the run with the
// records of the sites before it in the file.
Outcome write_sites_file(TextFile& file, const CoefficientTable& table, const SiteList& sites);

}  // namespace gmimp
