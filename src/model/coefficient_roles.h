// What each coefficient line of the table means to the model: the one place that says
// which line is which. The model reads lines 1 to 21; later lines are never used.
#pragma once

#include <cstdint>

#include "model/coefficient_table.h"

namespace gmimp {

// Coefficient line k of the table, by its role; the value of each name is k.
enum class CoefficientLine : std::uint8_t {
  constant = 1,                      // c1: constant part of ln_median
  magnitude_slope = 2,               // c2: over the whole magnitude range
  magnitude_slope_from_5_5 = 3,      // c3: added from magnitude 5.5 upwards
  magnitude_slope_from_6_5 = 4,      // c4: added from magnitude 6.5 upwards
  distance_slope = 5,                // c5: slope of the logarithmic distance part
  distance_slope_per_magnitude = 6,  // c6: change of that slope per unit magnitude
  distance_in_quadrature = 7,        // c7: added in quadrature to the rupture distance
  linear_distance_slope = 8,         // c8: linear distance part, from distance 80 upwards
  site_class_I = 9,                  // c9: site class "I"
  site_class_II = 10,                // c10: site class "II"
  site_class_III = 11,               // c11: site class "III"
  fault_type_TF = 12,                // c12: fault type "TF"
  fault_type_TS = 13,                // c13: fault type "TS"
  fault_type_SS = 14,                // c14: fault type "SS"
  fault_type_NS = 15,                // c15: fault type "NS"
  fault_type_NF = 16,                // c16: fault type "NF"
  fault_type_U = 17,                 // c17: fault type "U"
  event_type_M = 18,                 // c18: event type "M"
  event_type_A = 19,                 // c19: event type "A"
  sigma_component_1 = 20,            // c20: first component of sigma
  sigma_component_2 = 21,            // c21: second component of sigma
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
