/*
 * Builds the wording of notes and warnings as returned strings; nothing here prints or keeps state
 * between calls. Callers pass facts already gathered, such as a path, a line number or a token,
 * and the functions join them into one sentence. Input bytes shown as an excerpt go through
 * quoted_excerpt, and integers through integer_text, so both look alike across messages. note_line
 * and warning_line add the leading word to a finished text.
 */
#include "textio/notes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "textio/endings.h"

namespace gmimp {
namespace {

// Counts input bytes before escaping, so an excerpt of 40 control bytes prints as 160 characters
// between its quotes.
constexpr std::size_t longest_excerpt = 40;

// Only a count of exactly 1 takes the singular; 0 takes the plural.
std::string count_of(std::size_t count, std::string_view one, std::string_view many) {
  std::string text = integer_text(static_cast<std::int64_t>(count));
  text += ' ';
  text += count == 1 ? one : many;
  return text;
}

}  // namespace

std::string note_line(std::string_view note) {
  std::string line(report_word);
  line += ": ";
  line += note;
  return line;
}

std::string warning_line(std::string_view warning) {
  std::string line(report_word);
  line += ": warning: ";
  line += warning;
  return line;
}

std::string quoted_excerpt(std::string_view bytes) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string text = "\"";
  for (const char c : bytes.substr(0, longest_excerpt)) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below 0x20, so
    // UTF-8 text would come out escaped. As unsigned, 0x1A splits into 1 and A and prints as \x1A.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text += "\\x";
      text += hex[byte >> 4];
      text += hex[byte & 0xF];
    } else {
      text += c;
    }
  }
  // Tests the uncut size: exactly 40 bytes show no dots, 41 do.
  if (bytes.size() > longest_excerpt) text += "...";
  text += '"';
  return text;
}

std::string number_text(float value) {
  // to_chars may write a NaN with a sign, so one spelling is fixed here.
  if (std::isnan(value)) return "nan";
  char digits[32];
  // The value must stay a float: widened to double, 0.1 would print as 0.10000000149011612.
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;  // the shortest form of a binary32 value always fits
  return {digits, end};
}

std::string integer_text(std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminator,
  // hence the string built from two pointers.
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;
  return {digits, end};
}

std::int64_t line_number(std::string_view bytes, std::size_t position) {
  const std::string_view before = bytes.substr(0, std::min(position, bytes.size()));
  return 1 + std::count(before.begin(), before.end(), '\n');
}

std::string read_failure_note(const ReadFailure& failure) {
  std::string note(failure.full_path);
  if (failure.kind == ReadFailure::Kind::end_of_file) {
    if (failure.end_mark) {
      note += " ends at line " + integer_text(failure.line) +
              ", which holds only the end-of-file mark 0x1A";
    } else if (failure.line == 0) {
      note += " is empty";
    } else {
      note += " ends after line " + integer_text(failure.line);
    }
    note += "; expected ";
    note += failure.expected;
    return note;
  }
  note += ", line " + integer_text(failure.line) + ": " + quoted_excerpt(failure.excerpt);
  switch (failure.kind) {
    case ReadFailure::Kind::not_a_number:
      note += " is not ";
      note += failure.number_kind;
      break;
    case ReadFailure::Kind::unclosed_quote:
      note += " opens a quoted text that the file ends in";
      break;
    case ReadFailure::Kind::text_too_long:
      note += " begins a text longer than 2049 characters";
      break;
    // Already returned above; listed so that the switch names each kind.
    case ReadFailure::Kind::end_of_file:
      break;
  }
  if (!failure.expected.empty()) {
    note += " (";
    note += failure.expected;
    note += ')';
  }
  return note;
}

std::string refused_value_note(std::string_view name, std::string_view value,
                               std::string_view where, std::string_view allowed) {
  std::string note(name);
  note += " read as ";
  note += value;
  note += " (";
  note += where;
  note += "); ";
  note += allowed;
  return note;
}

std::string unknown_code_note(std::string_view where, std::string_view verb,
                              std::string_view code_name, std::string_view code,
                              std::string_view allowed) {
  std::string note(where);
  note += ' ';
  note += verb;
  note += " the ";
  note += code_name;
  note += ' ';
  // The code is shown as an excerpt, so blanks and control bytes in it stay visible.
  note += quoted_excerpt(code);
  note += "; the codes allowed are ";
  note += allowed;
  note += " (in capitals)";
  return note;
}

std::string byte_order_mark_warning(std::string_view full_path, std::string_view consequence) {
  std::string text(full_path);
  text += " begins with a UTF-8 byte-order mark (bytes EF BB BF); ";
  text += consequence;
  return text;
}

std::string decimal_comma_warning(std::string_view full_path, std::int64_t line,
                                  std::string_view token, std::size_t values, std::string_view what,
                                  std::size_t taken) {
  std::string text(full_path);
  text += ", line " + integer_text(line) + ": " + quoted_excerpt(token);
  text +=
      " looks like a number with a decimal comma, but a comma separates two values: the line"
      " holds ";
  text += count_of(values, "value", "values");
  text += " where ";
  text += what;
  text += " takes ";
  text += integer_text(static_cast<std::int64_t>(taken));
  text += " (write a decimal point)";
  return text;
}

std::string more_decimal_commas_warning(std::string_view full_path, std::size_t more) {
  std::string text(full_path);
  text += ": and ";
  text += count_of(more, "more line", "more lines");
  text += " like these";
  return text;
}

std::string sites_outside_range_warning(std::size_t count, std::size_t total,
                                        std::string_view range, std::string_view listed) {
  std::string text = integer_text(static_cast<std::int64_t>(count));
  // The noun follows the total and the verbs follow the count: 1 of 12 gives "1 of 12 specific
  // sites lies" and later "is predicted".
  text += " of " + count_of(total, "specific site", "specific sites");
  text += count == 1 ? " lies" : " lie";
  text += " outside the model's range of application (";
  text += range;
  text += ") and ";
  text += count == 1 ? "is" : "are";
  text += " predicted as read: ";
  text += listed;
  return text;
}

}  // namespace gmimp
