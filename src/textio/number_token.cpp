/*
 * Turns the spelling of one number token into a 32-bit integer or a binary32 value, with a status
 * beside it. A length scan finds where the token stops, and the two readers then work on that
 * token alone. A single left-to-right pass checks the spelling and splits the token into sign,
 * mantissa and exponent; these parts then go either to plain integer arithmetic or to the exact
 * decimal conversions. Real items first try a shortcut that skips the split. The split parts are
 * views into the caller's token, so its bytes must outlive them.
 */
#include "textio/number_token.h"

#include <cstdint>
#include <limits>

#include "textio/decimal_conversion.h"
#include "textio/endings.h"

namespace gmimp {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}
bool is_logical_letter(char c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `word` must be in lower case already: only `text` is folded, so a capital in `word` would never
// match.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != word[i]) return false;
  }
  return true;
}

bool starts_ignoring_case(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && equals_ignoring_case(text.substr(0, word.size()), word);
}

// An opening parenthesis is not among these, so `nan(` does not end a token.
bool ends_number_token(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '/' || c == ')' || c == '*';
}

// A token taken apart. `mantissa` holds the digits and the point as written; the
// exponent is written either after a letter or as a sign directly after the digits.
struct NumberForm {
  bool negative = false;
  enum class Word { none, infinity, nan } word = Word::none;
  // Has no sign and may begin or end with the point, as in `.5` and `5.`.
  std::string_view mantissa;
  bool point = false;
  // At most one of the two exponent flags is set, because a second exponent is refused. Integer
  // items tell them apart: `1e3` is converted, `1-3` is a failure.
  bool exponent_letter = false;
  bool exponent_without_letter = false;
  bool exponent_negative = false;
  // Digits without their sign. Empty for `1e`, which is accepted and read as exponent 0.
  std::string_view exponent_digits;
};

// Checks the spelling of `token`; 0, or 59 for a token that is no number, or 64 for a
// logical value.
int take_apart(std::string_view token, NumberForm& form) {
  // Looks at no more than two characters, so `true` and `.false.` are both logical values. A
  // signed `+t` gets past this test and ends as a syntax error in the loop below.
  if (!token.empty() && (is_logical_letter(token[0]) ||
                         (token[0] == '.' && token.size() > 1 && is_logical_letter(token[1])))) {
    return failure_conversion;
  }
  std::size_t i = 0;
  if (i < token.size() && is_sign(token[i])) {
    form.negative = token[i] == '-';
    ++i;
  }
  const std::string_view unsigned_part = token.substr(i);
  if (!unsigned_part.empty() &&
      (lower(unsigned_part[0]) == 'i' || lower(unsigned_part[0]) == 'n')) {
    if (equals_ignoring_case(unsigned_part, "inf") ||
        equals_ignoring_case(unsigned_part, "infinity")) {
      form.word = NumberForm::Word::infinity;
      return 0;
    }
    if (starts_ignoring_case(unsigned_part, "nan")) {
      const std::string_view after = unsigned_part.substr(3);
      // The first closing parenthesis must also be the last character: `nan()` and `nan(12)` pass,
      // `nan(1` and `nan(1)2` do not.
      const bool parenthesised =
          after.size() >= 2 && after.front() == '(' && after.find(')') == after.size() - 1;
      if (after.empty() || parenthesised) {
        form.word = NumberForm::Word::nan;
        return 0;
      }
    }
    // A word that is none of INF, INFINITY and NAN is a misspelt number.
    return failure_syntax;
  }

  const std::size_t mantissa_start = i;
  std::size_t mantissa_end = token.size();
  std::size_t mantissa_digits = 0;
  bool in_exponent = false;
  bool exponent_signed = false;
  std::size_t exponent_start = 0;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    if (is_digit(c)) {
      if (!in_exponent) ++mantissa_digits;
    } else if (c == '.') {
      if (in_exponent || form.point) return failure_syntax;
      form.point = true;
    } else if (is_exponent_letter(c)) {
      // An exponent needs a digit in front of it, so `e5` and `.e5` are refused.
      if (in_exponent || mantissa_digits == 0) return failure_syntax;
      in_exponent = true;
      form.exponent_letter = true;
      mantissa_end = i;
      exponent_start = i + 1;
    } else if (is_sign(c)) {
      if (i > 0 && is_sign(token[i - 1])) return failure_syntax;
      if (in_exponent) {
        // Only directly after the letter; a sign after exponent digits would open a
        // second exponent.
        if (i != exponent_start || exponent_signed) return failure_syntax;
        exponent_signed = true;
        form.exponent_negative = c == '-';
        exponent_start = i + 1;
      } else {
        // For `1.5-3` the mantissa ends before the minus and becomes `1.5`, the exponent digits
        // are `3`, and the exponent is negative.
        if (mantissa_digits == 0) return failure_syntax;
        in_exponent = true;
        exponent_signed = true;
        form.exponent_without_letter = true;
        form.exponent_negative = c == '-';
        mantissa_end = i;
        exponent_start = i + 1;
      }
    } else {
      return failure_syntax;
    }
  }
  // Catches what shows only at the end of the token: no characters at all, a point without digits,
  // or a sign with nothing after it, as in `5+` and `1e-`.
  if (token.empty() || is_sign(token.back()) || mantissa_digits == 0) return failure_syntax;
  form.mantissa = token.substr(mantissa_start, mantissa_end - mantissa_start);
  if (in_exponent) form.exponent_digits = token.substr(exponent_start);
  return 0;
}

// The decimal that a taken-apart token spells. An exponent beyond 2^40 is kept at that,
// far outside every range.
DecimalNumber decimal_of(const NumberForm& form) {
  std::int64_t exponent = 0;
  for (const char c : form.exponent_digits) {
    // The test comes before the step, so the exponent can pass 2^40 by one more digit but stays
    // below 2^44. Neither the multiplication nor the later negation can overflow.
    if (exponent < std::int64_t{1} << 40) exponent = exponent * 10 + (c - '0');
  }
  return {.negative = form.negative,
          .mantissa = form.mantissa,
          .exponent = form.exponent_negative ? -exponent : exponent};
}

// Reads a plain decimal of at most seven digits and no exponent, `-ddd.dddd`: its digits
// form an integer below 2^24 and its scale is 10^k with k <= 7, both exact in binary32,
// so the one division, rounded to nearest with ties to even, is the nearest binary32
// value of the decimal. False for any other token.
bool read_short_decimal(std::string_view token, float& value) {
  // Indexed by the count of fraction digits, which never exceeds the count of digits and so stays
  // within 0 to 7.
  static constexpr float powers_of_ten[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
  constexpr int most_digits = 7;
  const bool negative = token.starts_with('-');
  std::uint32_t digits_value = 0;
  int digits = 0;
  int fraction_digits = 0;
  bool point = false;
  for (std::size_t i = negative ? 1 : 0; i < token.size(); ++i) {
    const char c = token[i];
    if (is_digit(c)) {
      // Leading zeros count too: `0.0000001` has eight digits and takes the general way.
      if (++digits > most_digits) return false;
      digits_value = digits_value * 10 + static_cast<std::uint32_t>(c - '0');
      if (point) ++fraction_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  // For `-12.5` this is 125 / 10 = 12.5, negated below. Negating the float rather than the integer
  // keeps the sign of `-0`.
  const float magnitude = static_cast<float>(digits_value) / powers_of_ten[fraction_digits];
  value = negative ? -magnitude : magnitude;
  return true;
}

// REQUIRES: a mantissa without a point, since each character is taken as a digit. Checking the
// limit after each digit keeps the 64-bit magnitude from overflowing, however long the token is.
IntegerReading exact_integer(const NumberForm& form) {
  constexpr std::int64_t limit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (const char c : form.mantissa) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return {failure_conversion, 0};
  }
  // The limit is 2^31 so that -2147483648 passes; without the minus the same digits are one too
  // large.
  if (!form.negative && magnitude == limit) return {failure_conversion, 0};
  return {0, static_cast<std::int32_t>(form.negative ? -magnitude : magnitude)};
}

}  // namespace

std::size_t number_token_length(std::string_view rest) {
  std::size_t i = 0;
  while (i < rest.size() && !ends_number_token(rest[i])) ++i;
  // In `nan(12),5` the first scan stops at index 6, the parenthesis; stepping over it and scanning
  // on to the comma gives length 7.
  if (i < rest.size() && rest[i] == ')') {
    const std::string_view unsigned_part = rest.substr(!rest.empty() && is_sign(rest[0]) ? 1 : 0);
    if (starts_ignoring_case(unsigned_part, "nan(")) {
      ++i;
      while (i < rest.size() && !ends_number_token(rest[i])) ++i;
    }
  }
  return i;
}

IntegerReading read_integer_token(std::string_view token) {
  NumberForm form;
  if (const int status = take_apart(token, form); status != 0) return {status, 0};
  // INF and NAN set neither flag, so they come this way too and are refused together with `1-3`.
  if (!form.point && !form.exponent_letter) {
    if (form.word != NumberForm::Word::none || form.exponent_without_letter) {
      return {failure_conversion, 0};
    }
    return exact_integer(form);
  }
  const BinaryNumber<double> converted = nearest_binary64(decimal_of(form));
  constexpr std::int32_t out_of_range = std::numeric_limits<std::int32_t>::min();
  switch (converted.range) {
    case BinaryRange::rounds_to_zero:
      return {0, 0};
    case BinaryRange::rounds_to_infinity:
      return {0, out_of_range};
    case BinaryRange::inside:
      break;
  }
  const double value = converted.value;
  // The bounds lie outside the 32-bit range because the cast truncates: -2147483648.9 becomes
  // -2147483648 and 2147483647.9 becomes 2147483647. Beyond them the cast would be undefined.
  if (value > -2147483649.0 && value < 2147483648.0) {
    return {0, static_cast<std::int32_t>(value)};
  }
  return {0, out_of_range};
}

RealReading read_real_token(std::string_view token) {
  // The common spelling, read directly.
  if (float value = 0.0f; read_short_decimal(token, value)) return {0, value};
  NumberForm form;
  // Either exponent spelling will do for a real: `1.5-3` and `1.5e-3` both give mantissa `1.5` and
  // exponent -3.
  if (const int status = take_apart(token, form); status != 0) return {status, 0.0f};
  if (form.word == NumberForm::Word::infinity) {
    const float infinity = std::numeric_limits<float>::infinity();
    return {0, form.negative ? -infinity : infinity};
  }
  if (form.word == NumberForm::Word::nan) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {0, form.negative ? -nan : nan};
  }
  const BinaryNumber<float> converted = nearest_binary32(decimal_of(form));
  // Too large a magnitude is a failure here, whereas an integer item with a point or exponent
  // letter yields -2147483648 with status 0.
  if (converted.range == BinaryRange::rounds_to_infinity) return {failure_conversion, 0.0f};
  return {0, converted.value};
}

}  // namespace gmimp
