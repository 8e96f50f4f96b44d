// The categorical terms of ln_median: one coefficient chosen by a 50-character code.
//
// A code matches a literal of n characters when its first n characters are the
// literal, byte for byte and case included, and the other 50 - n are all blanks (0x20;
// a tab or a NUL there fails). Nothing is trimmed from the front. The literals of an
// operation are tried in their listed order.
#pragma once

#include <optional>

#include "model/coefficient_roles.h"
#include "model/coefficient_table.h"
#include "textio/fixed_text.h"

namespace gmimp {

// The coefficient line a code selects: fault type "TF", "TS", "SS", "NS", "NF", "U"
// (c12 to c17), site class "I", "II", "III" (c9 to c11), event type "M", "A" (c18,
// c19); nothing when the code matches no literal.
std::optional<CoefficientLine> fault_type_line(const Code& code);
std::optional<CoefficientLine> site_class_line(const Code& code);
std::optional<CoefficientLine> event_type_line(const Code& code);

// The coefficient selected by `code` for intensity measure i, unchanged; nothing when
// the code matches no literal.
// REQUIRES: table.K >= coefficient_lines_used, 1 <= i <= n_measures.
std::optional<float> event_type_term(const CoefficientTable& table, int i, const Code& code);
std::optional<float> site_class_term(const CoefficientTable& table, int i, const Code& code);
std::optional<float> fault_type_term(const CoefficientTable& table, int i, const Code& code);

}  // namespace gmimp
