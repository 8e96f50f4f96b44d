#include "results/sites_file.h"

#include "results/result_files.h"

namespace gmimp {

void write_sites_file(const CoefficientTable&, const SiteList&) {
  open_result_file(sites_file_name);
  close_result_file();
}

}  // namespace gmimp
