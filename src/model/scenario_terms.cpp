#include "model/scenario_terms.h"

#include <algorithm>
#include <cstddef>

#include "model/categorical_terms.h"
#include "model/coefficient_roles.h"
#include "model/scaling_terms.h"
#include "numeric/elementary.h"
#include "textio/endings.h"

namespace gmimp {

namespace {

ScenarioTerms terms_of(const CoefficientTable& table, float Mw, CoefficientLine fault_line,
                       CoefficientLine site_line, CoefficientLine event_line) {
  ScenarioTerms terms;
  for (int i = 1; i <= n_measures; ++i) {
    using enum CoefficientLine;
    const float c7 = coefficient(table, distance_in_quadrature, i);
    terms.measure[static_cast<std::size_t>(i - 1)] = {
        .a = distance_slope_at(table, i, Mw),
        .c7_squared = c7 * c7,
        .c8 = coefficient(table, linear_distance_slope, i),
        .FM = magnitude_term(table, i, Mw),
        .FF = coefficient(table, fault_line, i),
        .FS = coefficient(table, site_line, i),
        .FE = coefficient(table, event_line, i),
        .c1 = coefficient(table, constant, i),
        .sigma = sigma_from(coefficient(table, sigma_component_1, i),
                            coefficient(table, sigma_component_2, i)),
    };
  }
  return terms;
}

}  // namespace

Outcome prepare_scenario(const CoefficientTable& table, float Mw, const Code& event_type,
                         const Code& fault_type, const Code& site_class, ScenarioTerms& terms) {
  return prepare_scenario(table, Mw, code_lines(event_type, fault_type, site_class), terms);
}

Outcome prepare_scenario(const CoefficientTable& table, float Mw, const CodeLines& codes,
                         ScenarioTerms& terms) {
  if (!codes.fault_type) return Outcome::stop(fault_type_message);
  if (!codes.site_class) return Outcome::stop(site_class_message);
  if (!codes.event_type) return Outcome::stop(event_type_message);
  terms = terms_of(table, Mw, *codes.fault_type, *codes.site_class, *codes.event_type);
  return Outcome::go_on();
}

void line_predictions(const ScenarioTerms& terms, float R,
                      std::span<Prediction, n_measures> predictions) {
  constexpr std::size_t n = n_measures;
  std::array<float, n> radius;
  for (std::size_t k = 0; k < n; ++k) radius[k] = distance_radius(terms.measure[k].c7_squared, R);
  std::array<float, n> L;
  elementary::ln_array(radius, L);
  for (std::size_t k = 0; k < n; ++k) {
    const MeasureTerms& t = terms.measure[k];
    const float FD = distance_term_of_log(t.a, L[k], t.c8, R);
    predictions[k] = {ln_median_from(FD, t.FM, t.FF, t.FS, t.FE, t.c1), t.sigma};
  }
}

void line_values(std::span<const Prediction, n_measures> predictions,
                 std::span<OutputValues, n_measures> values) {
  constexpr std::size_t n = n_measures;
  // The exponents of measure k at 3k, 3k + 1 and 3k + 2: the order of OutputValues.
  std::array<float, 3 * n> exponents;
  for (std::size_t k = 0; k < n; ++k) {
    const std::array<float, 3> e = output_exponents(predictions[k]);
    std::copy(e.begin(), e.end(), exponents.begin() + static_cast<std::ptrdiff_t>(3 * k));
  }
  std::array<float, 3 * n> powers;
  elementary::exp_array(exponents, powers);
  for (std::size_t k = 0; k < n; ++k) {
    values[k] = {powers[3 * k], powers[3 * k + 1], powers[3 * k + 2]};
  }
}

}  // namespace gmimp
