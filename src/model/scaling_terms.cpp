/*
 * Computes the parts of ln_median that depend on magnitude and distance, from the coefficients of
 * one measure. The magnitude term is piecewise linear. The distance term gets its slope from
 * distance_slope_at and leaves the formula to distance_term_from, which the prepared predictions
 * use as well.
 */
#include "model/scaling_terms.h"

#include "model/coefficient_roles.h"

namespace gmimp {

float magnitude_term(const CoefficientTable& table, int i, float Mw) {
  const float c2 = coefficient(table, CoefficientLine::magnitude_slope, i);
  if (Mw < first_hinge_magnitude) return times(c2, Mw);

  const float c3 = coefficient(table, CoefficientLine::magnitude_slope_from_5_5, i);
  // Zero at 5.5 itself, so the term does not jump where the slope changes.
  const float above_first = Mw - first_hinge_magnitude;
  if (Mw < second_hinge_magnitude) return plus(times(c2, Mw), times(c3, above_first));

  // Mw >= 6.5, or Mw is not a number.
  const float c4 = coefficient(table, CoefficientLine::magnitude_slope_from_6_5, i);
  // The c3 part continues above 6.5, so the slopes add up: Mw = 7 gives c2·7 + c3·1.5 + c4·0.5.
  const float above_second = Mw - second_hinge_magnitude;
  return plus(plus(times(c2, Mw), times(c3, above_first)), times(c4, above_second));
}

float distance_slope_at(const CoefficientTable& table, int i, float Mw) {
  const float c5 = coefficient(table, CoefficientLine::distance_slope, i);
  const float c6 = coefficient(table, CoefficientLine::distance_slope_per_magnitude, i);
  return plus(times(c6, Mw), c5);
}

float distance_term(const CoefficientTable& table, int i, float Mw, float R) {
  const float c7 = coefficient(table, CoefficientLine::distance_in_quadrature, i);
  const float c8 = coefficient(table, CoefficientLine::linear_distance_slope, i);
  return distance_term_from(distance_slope_at(table, i, Mw), times(c7, c7), c8, R);
}

}  // namespace gmimp
