/*
 * Turns facts that callers have already gathered (file path, line numbers, counts, excerpts) into
 * the English sentences of notes and warnings. Every function returns a new string or a number;
 * nothing here prints, opens a file or keeps state between calls. Small helpers carry the shared
 * wording: integers go through integer_text, foreign bytes through quoted_excerpt, singular and
 * plural through count_of. The sentences come back without the report word, which note_line and
 * warning_line put in front.
 */
#include "textio/notes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "textio/endings.h"

namespace gmimp {
namespace {

// Counted in bytes of the input before escaping, so an excerpt of control bytes can print up to
// four times as long.
constexpr std::size_t longest_excerpt = 40;

// Only 1 takes the singular; 0 gives the plural, as in "0 values".
std::string count_of(std::size_t count, std::string_view one, std::string_view many) {
  std::string text = integer_text(static_cast<std::int64_t>(count));
  text += ' ';
  text += count == 1 ? one : many;
  return text;
}

// The end-of-file form is finished and returned first because it has no excerpt to show; the other
// kinds share the "path, line n: excerpt" opening.
std::string where_the_read_stopped(const ReadFailure& failure) {
  std::string note(failure.full_path);
  if (failure.kind == ReadFailure::Kind::end_of_file) {
    // Tested before the line number, since a file that holds just the mark does have a line to
    // name.
    if (failure.end_mark) {
      note += " ends at line " + integer_text(failure.line) +
              ", which holds only the end-of-file mark 0x1A";
    } else if (failure.line == 0) {
      note += " is empty";
    } else {
      note += " ends after line " + integer_text(failure.line);
    }
    // Joined without a test for emptiness, unlike the bracketed form below, so an end-of-file
    // failure needs `expected` filled for the sentence to be complete.
    note += "; expected ";
    note += failure.expected;
    return note;
  }
  note += ", line " + integer_text(failure.line) + ": " + quoted_excerpt(failure.excerpt);
  // Each case continues the sentence whose subject is the quoted excerpt. There is no default: a
  // kind without a case would add no words.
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

}  // namespace

// Warnings that do not fail a strict run are left out, so the result can be smaller than
// warnings.size().
std::size_t count_failing_strict(const Warnings& warnings) {
  return static_cast<std::size_t>(
      std::count_if(warnings.begin(), warnings.end(),
                    [](const Warning& warning) { return warning.fails_strict; }));
}

// The wording says "above", so the warnings have to be reported before this note.
std::string strict_refusal_note(std::size_t count) {
  return "--strict: the run ends on the " + count_of(count, "warning", "warnings") +
         " above; no result file is written";
}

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

// Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable. A backslash is also copied
// as it stands, so the result is meant for reading, not for turning back into bytes.
std::string printable_text(std::string_view bytes) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xC3 would be negative, pass the test for control bytes
    // and give a negative index into `hex`.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text += "\\x";
      // High half first: a TAB, 0x09, gives hex[0] and hex[9], thus \x09.
      text += hex[byte >> 4];
      text += hex[byte & 0xF];
    } else {
      text += c;
    }
  }
  return text;
}

// The cut comes before the escaping, so an escape is never split. Exactly 40 bytes appear whole;
// 41 bytes appear as the first 40 and "...".
std::string quoted_excerpt(std::string_view bytes) {
  std::string text = "\"";
  text += printable_text(bytes.substr(0, longest_excerpt));
  if (bytes.size() > longest_excerpt) text += "...";
  text += '"';
  return text;
}

// Gives the shortest decimal that reads back as the same binary32 value, so 0.1f prints as 0.1 and
// not with the digits of its exact value. NaN is answered first so that its sign or payload cannot
// change the word.
std::string number_text(float value) {
  if (std::isnan(value)) return "nan";
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;  // the shortest form of a binary32 value always fits
  return {digits, end};
}

std::string integer_text(std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters.
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;
  // to_chars writes no terminating NUL, so the string is built from the two ends.
  return {digits, end};
}

std::int64_t line_number(std::string_view bytes, std::size_t position) {
  const std::string_view before = bytes.substr(0, std::min(position, bytes.size()));
  return 1 + std::count(before.begin(), before.end(), '\n');
}

std::string read_failure_note(const ReadFailure& failure) {
  std::string note = where_the_read_stopped(failure);
  // A began_line of 0 means there is no earlier line to name, and the note stays as it is.
  if (failure.began_line > 0) {
    note += "; the read of ";
    note += failure.record;
    note += " began on line " + integer_text(failure.began_line) + ", which holds " +
            values_where_it_takes(failure.values_on_began_line, failure.values_taken);
  }
  return note;
}

// One wording for the failure note, the continued-record warning and the irregular-record text, so
// that they agree: 2 and 3 give "2 values where it takes 3".
std::string values_where_it_takes(std::size_t values, std::size_t taken) {
  return count_of(values, "value", "values") + " where it takes " +
         integer_text(static_cast<std::int64_t>(taken));
}

// `value` arrives as finished text and is neither quoted, escaped nor shortened here.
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

// The code is quoted so that blanks in it can be seen; `where` is the subject of `verb`.
std::string unknown_code_note(std::string_view where, std::string_view verb,
                              std::string_view code_name, std::string_view code,
                              std::string_view allowed) {
  std::string note(where);
  note += ' ';
  note += verb;
  note += " the ";
  note += code_name;
  note += ' ';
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

// `values` is what the line holds with the comma taken as a separator: "6,5 10" counts as 3 where
// 2 may be meant.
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

std::string more_lines_warning(std::string_view full_path, std::size_t more) {
  std::string text(full_path);
  text += ": and ";
  text += count_of(more, "more line", "more lines");
  text += " like these";
  return text;
}

// `taken` must hold at least one entry, or the sentence breaks off after "its". Its entries must
// stand in file order, because the grouping joins only neighbours and the range uses the first and
// last entry.
std::string continued_record_warning(std::string_view full_path, std::int64_t line,
                                     std::string_view record, std::size_t values_on_line,
                                     std::size_t values_taken, std::span<const TakenValue> taken) {
  // Up to three values are named. From four on two are named, which leaves at least two for the
  // "more values" count.
  constexpr std::size_t most_named = 3;
  std::string text(full_path);
  text += ", line " + integer_text(line) + ": ";
  text += record;
  text += " holds " + values_where_it_takes(values_on_line, values_taken) + "; its ";
  if (taken.size() > most_named) {
    // The first two by name, then how many more and the lines they stand on.
    text += taken[0].item + ", " + taken[1].item + " and " +
            count_of(taken.size() - 2, "more value", "more values") + " were taken from ";
    // The range covers the two named values as well as the counted ones.
    const std::int64_t first = taken.front().line;
    const std::int64_t last = taken.back().line;
    text += first == last ? "line " + integer_text(first)
                          : "lines " + integer_text(first) + " to " + integer_text(last);
    return text;
  }
  // The values grouped by the line they stand on: "its A and B were taken from line 30,
  // its C from line 31".
  for (std::size_t group = 0; group < taken.size();) {
    // Starts one past `group`, so every round consumes at least one entry and the loop ends.
    std::size_t end = group + 1;
    while (end < taken.size() && taken[end].line == taken[group].line) ++end;
    if (group > 0) text += ", its ";
    for (std::size_t i = group; i < end; ++i) {
      // Three values on one line read "A, B and C": the last gets "and", those between a comma.
      if (i > group) text += i + 1 == end ? " and " : ", ";
      text += taken[i].item;
    }
    // Only the first group carries the verb; later groups lean on it.
    if (group == 0) text += end - group == 1 ? " was taken" : " were taken";
    text += " from line " + integer_text(taken[group].line);
    group = end;
  }
  return text;
}

// `more` counts the unread values while the excerpt of `text` is cut, so the excerpt may show
// fewer than the number says.
std::string overfull_record_warning(std::string_view full_path, std::int64_t line,
                                    std::string_view record, std::size_t values_taken,
                                    std::size_t more, std::string_view text) {
  std::string warning(full_path);
  warning += ", line " + integer_text(line) + ": after the " +
             count_of(values_taken, "value", "values") + " that ";
  warning += record;
  warning += " takes, the line holds " + integer_text(static_cast<std::int64_t>(more)) +
             (more == 1 ? " more, which is not read: " : " more, which are not read: ");
  warning += quoted_excerpt(text);
  return warning;
}

std::string irregular_record_text(std::string_view record, std::int64_t line, std::size_t values,
                                  std::size_t values_taken, std::int64_t continued_to) {
  std::string text(record);
  text += " (line " + integer_text(line) + ") held " + values_where_it_takes(values, values_taken);
  if (continued_to > 0) text += ", and its read went on into line " + integer_text(continued_to);
  return text;
}

std::string note_with_earlier_record(std::string_view note, std::string_view irregular) {
  std::string text(note);
  text += "; before it, ";
  text += irregular;
  return text;
}

std::string sites_beyond_count_warning(std::string_view full_path, std::int64_t n_specific_sites,
                                       std::size_t count, std::int64_t first_line,
                                       std::int64_t last_line) {
  std::string text(full_path);
  text += ": n_specific_sites is " + integer_text(n_specific_sites) + ", but ";
  // With a declared count of 0 there are no sites for these to be "more" than, so the word is
  // dropped.
  const std::string_view more = n_specific_sites > 0 ? " more" : "";
  if (count == 1) {
    text += "line " + integer_text(first_line) + " looks like one";
    text += more;
    text += " site; it is not read";
    return text;
  }
  text += "lines " + integer_text(first_line) + " to " + integer_text(last_line) + " look like " +
          integer_text(static_cast<std::int64_t>(count));
  text += more;
  text += " sites; they are not read";
  return text;
}

// `line` and `record` are those of the first such caption, and `count` includes it; hence count -
// 1 below, which needs a count of at least 1 because it is unsigned.
std::string captions_like_sites_warning(std::string_view full_path, std::int64_t line,
                                        std::int64_t record, std::size_t count) {
  std::string text(full_path);
  text += ", line " + integer_text(line) + ": record " + integer_text(record);
  if (count == 1) {
    text += ", a caption line that is skipped, looks like a site record";
  } else {
    text += " and " + count_of(count - 1, "more caption line", "more caption lines") +
            ", which are skipped, look like site records";
  }
  text +=
      "; if a caption line is missing above it, the first site is skipped and the others "
      "are read a line late";
  return text;
}

// The noun follows `total` and the verb follows `count`: 1 and 5 give "1 of 5 specific sites
// lies". `listed` is added whole, so its length is the caller's to limit.
std::string sites_outside_range_warning(std::size_t count, std::size_t total,
                                        std::string_view range, std::string_view listed) {
  std::string text = integer_text(static_cast<std::int64_t>(count));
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
