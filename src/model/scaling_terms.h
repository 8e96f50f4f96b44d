// The magnitude and distance terms of ln_median, in binary32: differences first, then
// products, then sums from left to right, each rounded to binary32.
#pragma once

#include <cmath>

#include "model/binary32.h"
#include "model/coefficient_table.h"
#include "numeric/elementary.h"

namespace gmimp {

// Where the magnitude slope changes, and where the linear distance part starts.
inline constexpr float first_hinge_magnitude = 5.5f;
inline constexpr float second_hinge_magnitude = 6.5f;
inline constexpr float linear_distance_start = 80.0f;

// c2·Mw below 5.5; c2·Mw + c3·(Mw − 5.5) from 5.5 to below 6.5; and
// (c2·Mw + c3·(Mw − 5.5)) + c4·(Mw − 6.5) from 6.5 upwards. A magnitude that is not a
// number takes the last form, whose value is then not a number.
// REQUIRES: table.K >= coefficient_lines_used, 1 <= i <= n_measures.
float magnitude_term(const CoefficientTable& table, int i, float Mw);

// a·ln(sqrt(R·R + c7·c7)), plus c8·(R − 80) when R >= 80, with a = c6·Mw + c5.
// REQUIRES: table.K >= coefficient_lines_used, 1 <= i <= n_measures.
float distance_term(const CoefficientTable& table, int i, float Mw, float R);

// a = c6·Mw + c5, the slope of the logarithmic distance part at magnitude Mw.
// REQUIRES: table.K >= coefficient_lines_used, 1 <= i <= n_measures.
float distance_slope_at(const CoefficientTable& table, int i, float Mw);

// sqrt(R·R + c7·c7), the radius whose logarithm the distance term takes.
inline float distance_radius(float c7_squared, float R) {
  return std::sqrt(plus(times(R, R), c7_squared));
}

// The distance term from a = c6·Mw + c5 and L = ln(distance_radius(c7·c7, R)).
inline float distance_term_of_log(float a, float L, float c8, float R) {
  if (R >= linear_distance_start) {
    const float beyond = R - linear_distance_start;
    return plus(times(a, L), times(c8, beyond));
  }
  return times(a, L);
}

// distance_term from its parts that do not depend on R: a = c6·Mw + c5 and c7·c7.
// The one definition of the distance formula, shared by every caller; a caller that
// takes the logarithms of many radii at once goes through its two halves above.
inline float distance_term_from(float a, float c7_squared, float c8, float R) {
  return distance_term_of_log(a, elementary::ln(distance_radius(c7_squared, R)), c8, R);
}

}  // namespace gmimp
