// The bytes that shape the values of a list-directed record: the blanks between values,
// the quotes of a text, the separators that end a value.
#pragma once

namespace gmimp {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_quote(char c) { return c == '\'' || c == '"'; }
// A blank, a comma or a slash ends an unquoted value.
constexpr bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

}  // namespace gmimp
