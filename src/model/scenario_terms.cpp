#include "model/scenario_terms.h"

#include "model/categorical_terms.h"
#include "model/coefficient_roles.h"
#include "model/scaling_terms.h"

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

ScenarioTerms prepare_scenario(const CoefficientTable& table, float Mw, const Code& event_type,
                               const Code& fault_type, const Code& site_class) {
  // Which literal a code matches does not depend on the measure, so each code is
  // matched once.
  const CoefficientLine fault_line = fault_type_line(fault_type);
  const CoefficientLine site_line = site_class_line(site_class);
  const CoefficientLine event_line = event_type_line(event_type);
  return terms_of(table, Mw, fault_line, site_line, event_line);
}

ScenarioOutcome try_prepare_scenario(const CoefficientTable& table, float Mw,
                                     const Code& event_type, const Code& fault_type,
                                     const Code& site_class) {
  ScenarioOutcome outcome{};
  const auto fault_line = find_fault_type_line(fault_type);
  if (!fault_line) {
    outcome.bad_code_message = fault_type_message;
    return outcome;
  }
  const auto site_line = find_site_class_line(site_class);
  if (!site_line) {
    outcome.bad_code_message = site_class_message;
    return outcome;
  }
  const auto event_line = find_event_type_line(event_type);
  if (!event_line) {
    outcome.bad_code_message = event_type_message;
    return outcome;
  }
  outcome.terms = terms_of(table, Mw, *fault_line, *site_line, *event_line);
  return outcome;
}

}  // namespace gmimp
