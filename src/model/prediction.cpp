/*
 * Computes ln_median and sigma for one intensity measure from the table and a scenario, turns them
 * into written values through exponentials, and separately spaces the distances of a grid.
 */
#include "model/prediction.h"

#include "model/categorical_terms.h"
#include "model/coefficient_roles.h"
#include "model/scaling_terms.h"
#include "numeric/elementary.h"
#include "textio/endings.h"

namespace gmimp {

Outcome predict_intensity(const CoefficientTable& table, int i, float Mw, float R,
                          const Code& event_type, const Code& fault_type, const Code& site_class,
                          Prediction& prediction) {
  const float FD = distance_term(table, i, Mw, R);
  const float FM = magnitude_term(table, i, Mw);
  const std::optional<float> FF = fault_type_term(table, i, fault_type);
  if (!FF) return Outcome::stop(fault_type_message);
  const std::optional<float> FS = site_class_term(table, i, site_class);
  if (!FS) return Outcome::stop(site_class_message);
  const std::optional<float> FE = event_type_term(table, i, event_type);
  if (!FE) return Outcome::stop(event_type_message);
  const float c1 = coefficient(table, CoefficientLine::constant, i);
  const float c20 = coefficient(table, CoefficientLine::sigma_component_1, i);
  const float c21 = coefficient(table, CoefficientLine::sigma_component_2, i);
  // Assigned only once all three codes have matched, so a stop leaves the caller's prediction as
  // it was.
  prediction = {ln_median_from(FD, FM, *FF, *FS, *FE, c1), sigma_from(c20, c21)};
  return Outcome::go_on();
}

float value_at_epsilon(float ln_median, float sigma, float eps) {
  return elementary::exp(plus(ln_median, times(eps, sigma)));
}

OutputValues output_values(Prediction prediction) {
  // The names follow the order of output_exponents and the return that of OutputValues; all are
  // floats, so a swap would compile unnoticed.
  const auto [ln_median, below, above] = output_exponents(prediction);
  return {elementary::exp(ln_median), elementary::exp(below), elementary::exp(above)};
}

void distance_grid(float Rrup_min, float Rrup_max, std::span<float> grid) {
  const float q = divided(Rrup_max, Rrup_min);
  const float steps = static_cast<float>(grid.size() - 1);
  const float s = divided(elementary::log10(q), steps);
  const float first = elementary::log10(Rrup_min);
  for (std::size_t j = 1; j <= grid.size(); ++j) {
    // Made afresh from j rather than by adding s repeatedly, so rounding errors do not pile up.
    // For 1 to 100 with 3 points, s = 2 / 2 = 1, the exponents are 0, 1, 2 and the distances 1,
    // 10, 100.
    const float e = plus(first, times(static_cast<float>(j - 1), s));
    grid[j - 1] = elementary::exp10(e);
  }
}

}  // namespace gmimp
