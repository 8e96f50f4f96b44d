// The categorical terms of ln_median: one coefficient chosen by a 50-character code.
//
// A code matches a literal of n characters when its first n characters are the
// literal, byte for byte and case included, and the other 50 - n are all blanks (0x20;
// a tab or a NUL there fails). Nothing is trimmed from the front. The literals of an
// operation are tried in their listed order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// The lines the three codes of a scenario select, in the order the model looks them up:
// fault type, site class, event type.
struct CodeLines {
  std::optional<CoefficientLine> fault_type;
  std::optional<CoefficientLine> site_class;
  std::optional<CoefficientLine> event_type;

  friend bool operator==(const CodeLines&, const CodeLines&) = default;
};
CodeLines code_lines(const Code& event_type, const Code& fault_type, const Code& site_class);

// The same for the codes that hold `event_type`, `fault_type` and `site_class` as read:
// each cut to 50 characters or padded with blanks (Code::from), without making them.
CodeLines code_lines(std::string_view event_type, std::string_view fault_type,
                     std::string_view site_class);

// The three kinds of code, in the order the model looks them up.
enum class CodeKind { fault_type, site_class, event_type };

// The first kind of code whose line is missing from `codes`, in the model's order;
// nothing when every code selects a line.
std::optional<CodeKind> first_unknown_code(const CodeLines& codes);

// Of a scenario's three codes, the one of kind `kind`.
const Code& code_of_kind(CodeKind kind, const Code& event_type, const Code& fault_type,
                         const Code& site_class);

// What a note calls a kind of code ("fault type", "site class", "event type") and the
// literals it allows, in the order they are tried ("TF, TS, SS, NS, NF, U").
std::string_view code_kind_name(CodeKind kind);
std::string allowed_literals(CodeKind kind);

// The literal that selects `line` ("TF", "II", "M", ...): what a code that selects it
// holds, without its trailing blanks. REQUIRES: `line` is a categorical line (9 to 19).
std::string_view literal_of(CoefficientLine line);

// The coefficient selected by `code` for intensity measure i, unchanged; nothing when
// the code matches no literal.
// REQUIRES: table.K >= coefficient_lines_used, 1 <= i <= n_measures.
std::optional<float> event_type_term(const CoefficientTable& table, int i, const Code& code);
std::optional<float> site_class_term(const CoefficientTable& table, int i, const Code& code);
std::optional<float> fault_type_term(const CoefficientTable& table, int i, const Code& code);

}  // namespace gmimp
