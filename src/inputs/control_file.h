// Reading the control file "./input/Variables.ctl" by position, with the range checks
// of the model's range of application. Every record is one free-form statement; a
// failed check stops the run with its message, a failed read ends it with its failure.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/control_values.h"
#include "textio/free_form.h"
#include "textio/outcome.h"

namespace gmimp {

inline constexpr std::string_view control_file_path = "./input/Variables.ctl";

// Reads records 1 to 15 into `values` and checks Mw after record 2 (records 3 to 15 are
// read only when it passes), then Rrup_max, Rrup_min and No.dis1 after record 15, in
// that order.
Outcome read_control_values(RecordSource& file, ControlValues& values);

// Records 16 and 17, and in specific-sites mode 18 to 26: the mode flag
// iflag_specific_sites (1: specific sites, 0: distance grid only, anything else stops
// the run with its message) and the number of specific sites.
struct RunMode {
  bool specific_sites = false;
  std::int32_t n_specific_sites = 0;  // as read; 0 in distance-grid mode
};
Outcome read_mode(RecordSource& file, RunMode& mode);

// The site records, one statement per site, into the site list, whose arrays the caller
// has reserved with one entry per site to read.
Outcome read_site_records(RecordSource& file, SiteList& sites);

}  // namespace gmimp
