// The units of the intensity measures. Result files do not carry them (they are the
// units of the coefficient table), so the user names them: --unit LABEL=UNIT, where a
// LABEL of letters only, such as SA, also stands for every label of those letters with
// a period (SA(0.1s), SA(1s), ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/result_lines.h"

namespace gmimp::plot {

struct UnitChoice {
  std::string label;  // a measure's label, or letters that name a family of spectral labels
  std::string unit;   // as given, e.g. "g" or "cm/s"
};

// What the axes say when no unit was given.
inline constexpr std::string_view unknown_unit = "units of the coefficient table";

// Reads "LABEL=UNIT", split at the last "=" (labels such as "Sa(T=3.0)" hold one).
// Nothing when either side is empty or there is no "=".
std::optional<UnitChoice> parse_unit_choice(std::string_view text);

// True when the choice applies to the measure with this label: the same label
// ignoring case, or the choice's letters followed, in the label, by a period.
bool unit_choice_applies(const UnitChoice& choice, std::string_view label);

// The unit of the measure with this label: of the choice that names the label itself,
// else of the family that holds it, the later choice winning; empty when none applies.
std::string unit_of(std::string_view label, const std::vector<UnitChoice>& choices);

// The units of all 23 measures of a header, in column order.
std::vector<std::string> units_of(const MeasureLabels& labels,
                                  const std::vector<UnitChoice>& choices);

// The unit for an axis title or caption: the unit, or unknown_unit when it is empty.
std::string unit_or_unknown(std::string_view unit);

// "PGA (g)", or "PGA (units of the coefficient table)": a measure with its unit.
std::string with_unit(std::string_view label, std::string_view unit);

}  // namespace gmimp::plot
