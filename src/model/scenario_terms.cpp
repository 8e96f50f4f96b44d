/*
 * Splits a prediction into the part fixed by magnitude and codes and the part that changes with
 * distance. prepare_scenario fills the fixed terms for all measures, and ScenarioMemo keeps them
 * for scenarios that come back. line_predictions then adds the distance, and line_values or
 * line_value_blocks takes the exponentials, differing only in the order of the results. Logarithms
 * and exponentials go through the array functions, one call for a whole line.
 */
#include "model/scenario_terms.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "model/categorical_terms.h"
#include "model/coefficient_roles.h"
#include "model/scaling_terms.h"
#include "numeric/elementary.h"
#include "textio/endings.h"

namespace gmimp {

namespace {

// The three lines hold for every measure, so the loop only reads coefficients and matches no code
// text. The caller has already checked that the lines exist.
ScenarioTerms terms_of(const CoefficientTable& table, float Mw, CoefficientLine fault_line,
                       CoefficientLine site_line, CoefficientLine event_line) {
  ScenarioTerms terms;
  for (int i = 1; i <= n_measures; ++i) {
    using enum CoefficientLine;
    const float c7 = coefficient(table, distance_in_quadrature, i);
    terms.measure[static_cast<std::size_t>(i - 1)] = {
        .a = distance_slope_at(table, i, Mw),
        .c7_squared = times(c7, c7),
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
  // These checks must come before the dereferences below, and their order decides which message is
  // given when several codes are bad.
  if (!codes.fault_type) return Outcome::stop(fault_type_message);
  if (!codes.site_class) return Outcome::stop(site_class_message);
  if (!codes.event_type) return Outcome::stop(event_type_message);
  terms = terms_of(table, Mw, *codes.fault_type, *codes.site_class, *codes.event_type);
  return Outcome::go_on();
}

ScenarioMemo::ScenarioMemo(const CoefficientTable& table, int slot_bits)
    : table_(table), slot_bits_(slot_bits) {}

// Equal scenarios always get the same pair, but different ones may share it, so find still
// compares the whole scenario.
std::size_t ScenarioMemo::pair_of(std::uint32_t Mw_bits, const CodeLines& codes) const {
  // One is added so that a missing line, 0, differs from a line whose enum value is 0.
  const auto line_key = [](std::optional<CoefficientLine> line) {
    return line ? static_cast<std::uint32_t>(*line) + 1 : 0;
  };
  // One byte for each code: fault type in bits 0 to 7, site class from bit 8, event type from bit
  // 16.
  const std::uint32_t lines = line_key(codes.fault_type) | line_key(codes.site_class) << 8 |
                              line_key(codes.event_type) << 16;
  const std::uint32_t key = Mw_bits ^ (lines * 0x85EBCA6Bu);
  // The product wraps modulo 2^32 and its high bits choose the pair. With slot_bits = 8 the shift
  // is 25, which leaves 0 to 127, and doubling gives an even index from 0 to 254.
  const std::uint32_t hash = key * 0x9E3779B1u;
  // Widened first: a shift by 32 (one pair) is defined on 64 bits.
  return static_cast<std::size_t>(std::uint64_t{hash} >> (33 - slot_bits_)) * 2;
}

Outcome ScenarioMemo::find(float Mw, const CodeLines& codes, const ScenarioTerms*& terms) {
  const auto Mw_bits = std::bit_cast<std::uint32_t>(Mw);
  // Magnitudes are compared as bits, so 0 and −0 count as different scenarios, while a NaN matches
  // itself when its bits are the same.
  const auto holds = [&](const Slot& slot) {
    return slot.filled && slot.Mw_bits == Mw_bits && slot.codes == codes;
  };
  // The first scenario moves into the table with its last_use, so it competes by age like the
  // others. From then on first_ is no longer consulted.
  if (!slots_ && first_.filled && !holds(first_)) {
    slots_ = std::make_unique<Slot[]>(std::size_t{1} << slot_bits_);
    slots_[pair_of(first_.Mw_bits, first_.codes)] = first_;
  }
  ++uses_;
  Slot* slot = &first_;
  if (slots_) {
    // The pair of slots the scenario may be in; a new one takes the one used longer ago.
    Slot* pair = &slots_[pair_of(Mw_bits, codes)];
    // The second slot is taken if it holds the scenario, or if neither does and it was used longer
    // ago. An unused slot has last_use 0, below that of any used one, so it is filled before a
    // scenario is displaced; on a tie the first slot is taken.
    slot = holds(pair[1]) || (!holds(pair[0]) && pair[1].last_use < pair[0].last_use) ? &pair[1]
                                                                                        : &pair[0];
  }
  if (!holds(*slot)) {
    // Cleared before the terms are replaced, so a stop leaves the slot unfilled and never paired
    // with an old key. The scenario that was there is given up even then.
    slot->filled = false;
    Outcome prepared = prepare_scenario(table_, Mw, codes, slot->terms);
    if (!prepared.goes_on()) return prepared;
    slot->filled = true;
    slot->Mw_bits = Mw_bits;
    slot->codes = codes;
  }
  slot->last_use = uses_;
  terms = &slot->terms;
  return Outcome::go_on();
}

// All radii are computed first so that their logarithms can be taken in one call. The sums then
// run in the order ln_median_from fixes.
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

// With 23 measures, the first one has its median at 0, its lower value at 23 and its upper value
// at 46.
void line_value_blocks(const ScenarioTerms& terms, float R,
                       std::span<float, std::size_t{3} * n_measures> values) {
  constexpr std::size_t n = n_measures;
  std::array<Prediction, n> predictions;
  line_predictions(terms, R, predictions);
  std::array<float, 3 * n> exponents;
  for (std::size_t k = 0; k < n; ++k) {
    const std::array<float, 3> e = output_exponents(predictions[k]);
    exponents[k] = e[0];
    exponents[n + k] = e[1];
    exponents[2 * n + k] = e[2];
  }
  elementary::exp_array(exponents, values);
}

}  // namespace gmimp
