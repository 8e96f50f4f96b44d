#include "run/control_file.h"

#include "textio/free_form.h"

namespace gmimp {

ControlValues read_control_values(text_record_file&) {
  ControlValues values;
  values.Mw = 6.5f;
  values.event_type = Code::from("M");
  values.fault_type = Code::from("SS");
  values.grid_site_class = {Code::from("I"), Code::from("II"), Code::from("III")};
  values.Rrup_min = 1.0f;
  values.Rrup_max = 100.0f;
  values.No_dis1 = 2;
  return values;
}

ModeAndSites read_mode_and_sites(text_record_file&) { return {}; }

}  // namespace gmimp
