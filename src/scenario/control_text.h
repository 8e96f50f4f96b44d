// A control file written from checked values, in the layout of control_layout.h: what a
// script writes to run the console program on values it computed (distances from a
// rupture, a list of sites).
//
// Every real is written as the shortest decimal that reads back to the same binary32
// number, so the program computes with exactly the values given; codes are written as
// the literals the model knows, so none is refused.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/coefficient_roles.h"

namespace gmimp::scenario {

// Records 2 to 15: the scenario of the distance-grid files and the grid.
struct GridControl {
  float Mw = 7;
  CoefficientLine event_type = CoefficientLine::event_type_M;
  CoefficientLine fault_type = CoefficientLine::fault_type_SS;
  std::array<CoefficientLine, 3> site_classes{};
  float Rrup_min = 1;
  float Rrup_max = 200;
  std::int32_t No_dis1 = 2;
};

// One record of the site list.
struct ControlSite {
  float Mw = 7;
  CoefficientLine fault_type = CoefficientLine::fault_type_SS;
  CoefficientLine event_type = CoefficientLine::event_type_M;
  CoefficientLine site_class = CoefficientLine::site_class_I;
  float Rrup = 1;
};

// The text of the control file, each record ended by CR LF: iflag_specific_sites 0 and
// no site list without `sites`, else 1 and the sites in order.
// REQUIRES: every code a line of its kind; every real finite (the program reads no
// text for the others); at most 2^31 - 1 sites (n_specific_sites is a 32-bit integer).
std::string control_file_text(const GridControl& grid, const std::vector<ControlSite>* sites);

}  // namespace gmimp::scenario
