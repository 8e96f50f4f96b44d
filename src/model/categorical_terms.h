// The categorical terms of ln_median: one coefficient chosen by a 50-character code.
//
// A code matches a literal of n characters when its first n characters are the
// literal, byte for byte and case included, and the other 50 - n are all blanks (0x20;
// a tab or a NUL there fails). Nothing is trimmed from the front. The literals of an
// operation are tried in their listed order.
#pragma once

#include <optional>
#include <string_view>

#include "model/coefficient_roles.h"
#include "model/coefficient_table.h"
#include "textio/fixed_text.h"

namespace gmimp {

// The messages of codes that match no literal.
inline constexpr std::string_view fault_type_message = "Type of fault Error";
inline constexpr std::string_view site_class_message = "Site Class Error";
inline constexpr std::string_view event_type_message = "M or A Error";

// The coefficient line a code selects, or nothing when it matches no literal.
std::optional<CoefficientLine> find_fault_type_line(const Code& code);
std::optional<CoefficientLine> find_site_class_line(const Code& code);
std::optional<CoefficientLine> find_event_type_line(const Code& code);

// The coefficient line a code selects: fault type "TF", "TS", "SS", "NS", "NF", "U"
// (c12 to c17), site class "I", "II", "III" (c9 to c11), event type "M", "A" (c18,
// c19). A code that matches no literal prints its message ("Type of fault Error",
// "Site Class Error", "M or A Error"), pauses and stops the run (RunEnding{0}).
CoefficientLine fault_type_line(const Code& code);
CoefficientLine site_class_line(const Code& code);
CoefficientLine event_type_line(const Code& code);

// The coefficient selected by `code` for intensity measure i, unchanged. A code that
// matches no literal stops the run as above.
// REQUIRES: table.K >= coefficient_lines_used, 1 <= i <= n_measures.
float event_type_term(const CoefficientTable& table, int i, const Code& code);
float site_class_term(const CoefficientTable& table, int i, const Code& code);
float fault_type_term(const CoefficientTable& table, int i, const Code& code);

}  // namespace gmimp
