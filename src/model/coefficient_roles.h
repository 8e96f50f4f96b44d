// What each coefficient line of the table means to the model: the one place that says
// which line is which. The model reads lines 1 to 21; later lines are never used.
#pragma once

#include "model/coefficient_table.h"

namespace gmimp {

// Coefficient line k of the table, by its role; the value of each name is k.
enum class CoefficientLine : int {
  constant = 1,                      // c1: constant part of ln_median
  magnitude_slope = 2,               // c2: over the whole magnitude range
  magnitude_slope_from_5_5 = 3,      // c3: added from magnitude 5.5 upwards
  magnitude_slope_from_6_5 = 4,      // c4: added from magnitude 6.5 upwards
  log_distance_slope = 5,            // c5: slope of the logarithmic distance part
  log_distance_slope_per_magnitude = 6,  // c6: change of that slope per unit magnitude
  distance_in_quadrature = 7,        // c7: added in quadrature to the rupture distance
  linear_distance_slope = 8,         // c8: linear distance part, from distance 80 upwards
  site_class_I = 9,                  // c9 to c11: site classes "I", "II", "III"
  site_class_II = 10,
  site_class_III = 11,
  fault_type_TF = 12,                // c12 to c17: fault types "TF" ... "U"
  fault_type_TS = 13,
  fault_type_SS = 14,
  fault_type_NS = 15,
  fault_type_NF = 16,
  fault_type_U = 17,
  event_type_M = 18,                 // c18, c19: event types "M", "A"
  event_type_A = 19,
  sigma_component_1 = 20,            // c20, c21: the two components of sigma
  sigma_component_2 = 21,
};

// The number of coefficient lines the model reads; a table with fewer cannot be used.
inline constexpr int coefficient_lines_used = 21;
static_assert(static_cast<int>(CoefficientLine::sigma_component_2) == coefficient_lines_used);

// The coefficient of `line` for intensity measure i, as loaded.
// REQUIRES: table.K >= coefficient_lines_used, 1 <= i <= n_measures.
inline float coefficient(const CoefficientTable& table, CoefficientLine line, int i) {
  return coefficient(table, static_cast<int>(line), i);
}

}  // namespace gmimp
