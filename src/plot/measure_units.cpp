/*
 * Finds the unit of each measure by matching the user's choices against its label, with ASCII case
 * ignored. parse_unit_choice makes the choices, unit_of ranks them for one label, and units_of
 * repeats that in the order of the header. An empty unit means that no choice applied; the last
 * two functions turn it into unknown_unit for display.
 */
#include "plot/measure_units.h"

#include <algorithm>

#include "plot/label_period.h"

namespace gmimp::plot {
namespace {

constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// The letters a label starts with: "SA" of "SA(0.1s)", "PSA" of "PSA_1.0".
std::string_view leading_letters(std::string_view label) {
  std::size_t n = 0;
  while (n < label.size() && is_letter(label[n])) ++n;
  return label.substr(0, n);
}

// A choice such as SA(0.1s) fails the letters-only test, so it can match only its own label. The
// whole run of leading letters is compared: SA covers SA(1s) but not PSA_1.0.
bool names_family(const UnitChoice& choice, std::string_view label) {
  return std::all_of(choice.label.begin(), choice.label.end(), is_letter) &&
         equal_ignoring_case(leading_letters(label), choice.label) &&
         !is_peak_acceleration(label) && label_period(label).has_value();
}

}  // namespace

std::optional<UnitChoice> parse_unit_choice(std::string_view text) {
  const std::size_t eq = text.rfind('=');
  if (eq == std::string_view::npos || eq == 0 || eq + 1 == text.size()) return std::nullopt;
  return UnitChoice{std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
}

bool unit_choice_applies(const UnitChoice& choice, std::string_view label) {
  return equal_ignoring_case(choice.label, label) || names_family(choice, label);
}

std::string unit_of(std::string_view label, const std::vector<UnitChoice>& choices) {
  // Two slots make the rank independent of the order of the choices: after SA(1s)=g, a later
  // SA=cm/s still leaves SA(1s) in g. Within a slot the last match overwrites.
  std::string own, family;
  for (const UnitChoice& choice : choices) {
    if (equal_ignoring_case(choice.label, label)) {
      own = choice.unit;
    } else if (names_family(choice, label)) {
      family = choice.unit;
    }
  }
  return own.empty() ? family : own;
}

std::vector<std::string> units_of(const MeasureLabels& labels,
                                  const std::vector<UnitChoice>& choices) {
  std::vector<std::string> units;
  for (const std::string& label : labels) units.push_back(unit_of(label, choices));
  return units;
}

std::string unit_or_unknown(std::string_view unit) {
  return std::string(unit.empty() ? unknown_unit : unit);
}

std::string with_unit(std::string_view label, std::string_view unit) {
  return std::string(label) + " (" + unit_or_unknown(unit) + ")";
}

}  // namespace gmimp::plot
