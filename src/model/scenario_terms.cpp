#include "model/scenario_terms.h"

#include "model/categorical_terms.h"
#include "model/coefficient_roles.h"
#include "model/scaling_terms.h"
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

}  // namespace gmimp
