#include "model/categorical_terms.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace gmimp {
namespace {

// A code matches a literal of n characters when its first n characters are the
// literal and the rest are blanks. No literal is longer than 3, so that is the same as:
// the code is blank from character 4 on, and its first 3 characters are the literal
// padded with blanks to 3. Matching that way costs one comparison of the tail per code.
constexpr std::size_t longest_literal = 3;
using Literal = FixedText<longest_literal>;

// A text of at most 3 characters as one number: its characters and its length.
constexpr std::uint32_t packed(std::string_view text) {
  std::uint32_t key = static_cast<std::uint32_t>(text.size()) << 24;
  for (std::size_t i = 0; i < text.size(); ++i) {
    key |= std::uint32_t{static_cast<unsigned char>(text[i])} << (8 * i);
  }
  return key;
}

struct CodeLiteral {
  Literal text;
  CoefficientLine line;
  std::uint32_t key = packed(text.trimmed());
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

std::optional<CoefficientLine> find_line(const Code& code, std::span<const CodeLiteral> literals) {
  const std::string_view text = code.view();
  if (text.substr(longest_literal) == blank_code.view().substr(longest_literal)) {
    const std::string_view head = text.substr(0, longest_literal);
    for (const CodeLiteral& literal : literals) {
      if (head == literal.text.view()) return literal.line;
    }
  }
  return std::nullopt;
}

// find_line(Code::from(text), literals): that code is blank from character 4 on exactly
// when `text`, cut to 50 characters and without its trailing blanks, has at most 3, and
// then its first 3 characters are those padded with blanks.
std::optional<CoefficientLine> find_line(std::string_view text,
                                         std::span<const CodeLiteral> literals) {
  text = text.substr(0, code_length);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() > longest_literal) return std::nullopt;
  const std::uint32_t key = packed(text);
  for (const CodeLiteral& literal : literals) {
    if (key == literal.key) return literal.line;
  }
  return std::nullopt;
}

}  // namespace

std::optional<CoefficientLine> fault_type_line(const Code& code) {
  return find_line(code, fault_types);
}
std::optional<CoefficientLine> site_class_line(const Code& code) {
  return find_line(code, site_classes);
}
std::optional<CoefficientLine> event_type_line(const Code& code) {
  return find_line(code, event_types);
}

CodeLines code_lines(const Code& event_type, const Code& fault_type, const Code& site_class) {
  return {.fault_type = fault_type_line(fault_type),
          .site_class = site_class_line(site_class),
          .event_type = event_type_line(event_type)};
}

CodeLines code_lines(std::string_view event_type, std::string_view fault_type,
                     std::string_view site_class) {
  return {.fault_type = find_line(fault_type, fault_types),
          .site_class = find_line(site_class, site_classes),
          .event_type = find_line(event_type, event_types)};
}

std::optional<CodeKind> first_unknown_code(const CodeLines& codes) {
  if (!codes.fault_type) return CodeKind::fault_type;
  if (!codes.site_class) return CodeKind::site_class;
  if (!codes.event_type) return CodeKind::event_type;
  return std::nullopt;
}

const Code& code_of_kind(CodeKind kind, const Code& event_type, const Code& fault_type,
                         const Code& site_class) {
  switch (kind) {
    case CodeKind::fault_type:
      return fault_type;
    case CodeKind::site_class:
      return site_class;
    case CodeKind::event_type:
      break;
  }
  return event_type;
}

std::string_view code_kind_name(CodeKind kind) {
  switch (kind) {
    case CodeKind::fault_type:
      return "fault type";
    case CodeKind::site_class:
      return "site class";
    case CodeKind::event_type:
      return "event type";
  }
  return {};
}

std::string allowed_literals(CodeKind kind) {
  std::span<const CodeLiteral> literals = event_types;
  if (kind == CodeKind::fault_type) literals = fault_types;
  if (kind == CodeKind::site_class) literals = site_classes;
  std::string listed;
  for (const CodeLiteral& literal : literals) {
    if (!listed.empty()) listed += ", ";
    listed += literal.text.trimmed();
  }
  return listed;
}

std::string_view literal_of(CoefficientLine line) {
  for (const auto literals :
       {std::span<const CodeLiteral>(fault_types), std::span<const CodeLiteral>(site_classes),
        std::span<const CodeLiteral>(event_types)}) {
    for (const CodeLiteral& literal : literals) {
      if (literal.line == line) return literal.text.trimmed();
    }
  }
  return {};
}

namespace {

std::optional<float> term(const CoefficientTable& table, int i,
                          std::optional<CoefficientLine> line) {
  if (!line) return std::nullopt;
  return coefficient(table, *line, i);
}

}  // namespace

std::optional<float> event_type_term(const CoefficientTable& table, int i, const Code& code) {
  return term(table, i, event_type_line(code));
}
std::optional<float> site_class_term(const CoefficientTable& table, int i, const Code& code) {
  return term(table, i, site_class_line(code));
}
std::optional<float> fault_type_term(const CoefficientTable& table, int i, const Code& code) {
  return term(table, i, fault_type_line(code));
}

}  // namespace gmimp
