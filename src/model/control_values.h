// The values the control file gives a run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/categorical_terms.h"
#include "textio/fixed_text.h"

namespace gmimp {

// Records 1 to 15: the scenario of the distance-grid result files and the grid.
struct ControlValues {
  float Mw = 0.0f;
  Code event_type;
  Code fault_type;
  std::array<Code, 3> grid_site_class;  // in record order
  float Rrup_min = 0.0f;
  float Rrup_max = 0.0f;
  std::int32_t No_dis1 = 0;
};

// One specific site, as the model needs it and the specific-sites file shows it: its
// magnitude and distance as read, and the coefficient line each of its three codes
// selects (none for a code that matches no literal; the run stops at such a site, so
// its text is never shown). Sixteen bytes, where the five texts and values as read
// would take 158.
struct Site {
  float Mw = 0.0f;
  float Rrup = 0.0f;
  CodeLines codes;
};

// The specific sites in file order. Empty in distance-grid mode.
using SiteList = std::vector<Site>;

}  // namespace gmimp
