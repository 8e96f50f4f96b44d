#include "model/categorical_terms.h"

#include <span>
#include <string_view>

#include "textio/console.h"

namespace gmimp {
namespace {

struct CodeLiteral {
  std::string_view text;
  CoefficientLine line;
};

using enum CoefficientLine;

constexpr CodeLiteral fault_types[] = {
    {"TF", fault_type_TF}, {"TS", fault_type_TS}, {"SS", fault_type_SS},
    {"NS", fault_type_NS}, {"NF", fault_type_NF}, {"U", fault_type_U},
};
constexpr CodeLiteral site_classes[] = {
    {"I", site_class_I}, {"II", site_class_II}, {"III", site_class_III}};
constexpr CodeLiteral event_types[] = {{"M", event_type_M}, {"A", event_type_A}};

bool matches(const Code& code, std::string_view literal) {
  const std::string_view text = code.view();
  if (text.substr(0, literal.size()) != literal) return false;
  for (std::size_t k = literal.size(); k < text.size(); ++k) {
    if (text[k] != ' ') return false;
  }
  return true;
}

CoefficientLine line_of(const Code& code, std::span<const CodeLiteral> literals,
                        std::string_view message) {
  for (const CodeLiteral& literal : literals) {
    if (matches(code, literal.text)) return literal.line;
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
