/*
 * Reads a numeric field by trying the fixed-position form first and falling back to a general
 * scan. The scan trims blanks, settles asterisks, infinity and NaN, then collects a whole-number
 * mantissa and a power of ten and multiplies them in double before narrowing to float. A default
 * FieldNumber, with ok false, is the answer for text that fits no form.
 */
#include "plot/field_number.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "plot/field_text.h"

namespace gmimp::plot {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// `word` must already be in lower case, since just `text` is folded.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != word[i]) return false;
  }
  return true;
}

// 10^e for the exponents a decimal field can carry; the table keeps the common
// range free of calls to pow.
double power_of_ten(int e) {
  // Powers of ten up to 10^22 are exact in a double, so these entries carry no rounding error.
  static constexpr double table[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (e >= 0 && e <= 22) return table[e];
  if (e < 0 && e >= -22) return 1.0 / table[-e];
  return std::pow(10.0, e);
}

}  // namespace

FieldNumber parse_field_number(std::string_view field) {
  if (float v; read_exponent_form(field, v)) return {true, v};
  const std::string_view text = trim_blanks(field);
  if (text.empty()) return {};

  if (text.find_first_not_of('*') == std::string_view::npos) {
    return {true, std::numeric_limits<float>::quiet_NaN()};
  }

  std::size_t at = 0;
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') {
    negative = text[at] == '-';
    ++at;
  }
  // The sign is split off for infinity, while "nan" below is matched against the whole text and so
  // takes no sign.
  const std::string_view rest = text.substr(at);
  if (equals_ignoring_case(rest, "infinity") || equals_ignoring_case(rest, "inf")) {
    const float infinity = std::numeric_limits<float>::infinity();
    return {true, negative ? -infinity : infinity};
  }
  if (equals_ignoring_case(text, "nan")) return {true, std::numeric_limits<float>::quiet_NaN()};

  // Mantissa: up to 19 significant digits are kept, the rest only shift the exponent.
  std::uint64_t mantissa = 0;
  // Leading zeros do not count as kept, so 0.001 gives mantissa 1 and shift -3, and 123.45 gives
  // 12345 and -2. Nineteen digits always fit in 64 unsigned bits.
  int kept = 0;
  int decimal_shift = 0;
  int digits = 0;
  while (at < text.size() && is_digit(text[at])) {
    if (kept < 19) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[at] - '0');
      if (mantissa != 0) ++kept;
    } else {
      ++decimal_shift;
    }
    ++digits;
    ++at;
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && is_digit(text[at])) {
      if (kept < 19) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[at] - '0');
        if (mantissa != 0) ++kept;
        --decimal_shift;
      }
      ++digits;
      ++at;
    }
  }
  // Rejects text such as a lone sign or point, which has no digit to give a value.
  if (digits == 0) return {};

  int exponent = 0;
  if (at < text.size()) {
    const char c = lower(text[at]);
    if (c == 'e' || c == 'd') ++at;
    bool exponent_negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
      exponent_negative = text[at] == '-';
      ++at;
    } else if (c != 'e' && c != 'd') {
      return {};  // neither an exponent letter nor the sign of a letterless exponent
    }
    int exponent_digits = 0;
    while (at < text.size() && is_digit(text[at])) {
      // Stops growing once it reaches 100000, so a long run of digits cannot overflow the int.
      if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
      ++exponent_digits;
      ++at;
    }
    // Anything left over, including a blank inside the field, makes the text not a number.
    if (exponent_digits == 0 || at != text.size()) return {};
    if (exponent_negative) exponent = -exponent;
  }

  double value = static_cast<double>(mantissa);
  // Zero skips the scaling, because zero times an infinite power of ten would be NaN.
  if (mantissa != 0) {
    // For 0.1234567-101 this is -101 - 7 = -108, applied to mantissa 1234567.
    const int total = exponent + decimal_shift;
    // Two steps keep 10^total within double range for tiny or huge results.
    if (total < -300) {
      value *= power_of_ten(-300);
      value *= power_of_ten(total + 300);
    } else {
      value *= power_of_ten(total);
    }
  }
  if (negative) value = -value;
  return {true, static_cast<float>(value)};
}

}  // namespace gmimp::plot
