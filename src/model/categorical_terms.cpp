#include "model/categorical_terms.h"

#include <span>
#include <string_view>

#include "textio/console.h"

namespace gmimp {
namespace {

// A code matches a literal of n characters when its first n characters are the
// literal and the rest are blanks. No literal is longer than 3, so that is the same as:
// the code is blank from character 4 on, and its first 3 characters are the literal
// padded with blanks to 3. Matching that way costs one comparison of the tail per code.
constexpr std::size_t longest_literal = 3;
using Literal = FixedText<longest_literal>;

struct CodeLiteral {
  Literal text;
  CoefficientLine line;
};

using enum CoefficientLine;

constexpr CodeLiteral fault_types[] = {
    {Literal::from("TF"), fault_type_TF}, {Literal::from("TS"), fault_type_TS},
    {Literal::from("SS"), fault_type_SS}, {Literal::from("NS"), fault_type_NS},
    {Literal::from("NF"), fault_type_NF}, {Literal::from("U"), fault_type_U},
};
constexpr CodeLiteral site_classes[] = {{Literal::from("I"), site_class_I},
                                        {Literal::from("II"), site_class_II},
                                        {Literal::from("III"), site_class_III}};
constexpr CodeLiteral event_types[] = {{Literal::from("M"), event_type_M},
                                       {Literal::from("A"), event_type_A}};

constexpr Code blank_code;

CoefficientLine line_of(const Code& code, std::span<const CodeLiteral> literals,
                        std::string_view message) {
  const std::string_view text = code.view();
  if (text.substr(longest_literal) == blank_code.view().substr(longest_literal)) {
    const std::string_view head = text.substr(0, longest_literal);
    for (const CodeLiteral& literal : literals) {
      if (head == literal.text.view()) return literal.line;
    }
  }
  stop_with_message(message);
}

}  // namespace

CoefficientLine fault_type_line(const Code& code) {
  return line_of(code, fault_types, "Type of fault Error");
}
CoefficientLine site_class_line(const Code& code) {
  return line_of(code, site_classes, "Site Class Error");
}
CoefficientLine event_type_line(const Code& code) {
  return line_of(code, event_types, "M or A Error");
}

float event_type_term(const CoefficientTable& table, int i, const Code& code) {
  return coefficient(table, event_type_line(code), i);
}
float site_class_term(const CoefficientTable& table, int i, const Code& code) {
  return coefficient(table, site_class_line(code), i);
}
float fault_type_term(const CoefficientTable& table, int i, const Code& code) {
  return coefficient(table, fault_type_line(code), i);
}

}  // namespace gmimp
