#include "scenario/number_text.h"

#include <charconv>

namespace gmimp::scenario {
namespace {

template <class Real>
void append_real(std::string& out, Real value) {
  char digits[32];
  // std::to_chars without a format gives the shortest text that reads back to the same
  // number, in fixed or exponent form, whichever is shorter, and never depends on the
  // locale.
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

void append_shortest(std::string& out, float value) { append_real(out, value); }

void append_shortest(std::string& out, double value) { append_real(out, value); }

std::string shortest_text(double value) {
  std::string text;
  append_shortest(text, value);
  return text;
}

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

}  // namespace gmimp::scenario
