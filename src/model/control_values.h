// The values the control file gives a run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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

// The specific sites, as five parallel arrays in file order; entry j of every array
// belongs to site j. Empty in distance-grid mode.
struct SiteList {
  std::vector<float> Mw;
  std::vector<Code> fault_type;
  std::vector<Code> event_type;
  std::vector<Code> site_class;
  std::vector<float> Rrup;

  std::size_t size() const { return Mw.size(); }
};

}  // namespace gmimp
