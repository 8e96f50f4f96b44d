// The lines a run adds on standard error, in one place: the notes that say where and
// what after a failure report or a refused run's message, and the warnings of a run that
// goes on. Pure text: the top of the run prints them, each after "gmimp: " (a warning
// after "gmimp: warning: ").
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gmimp {

// A warning a phase of the run found: its text, and whether --strict ends the run on it
// (every warning does but one about bytes that change nothing in what is read).
struct Warning {
  std::string text;
  bool fails_strict = true;
};

// The warnings a phase of the run found, in the order found.
using Warnings = std::vector<Warning>;

// How many of `warnings` end a strict run.
std::size_t count_failing_strict(const Warnings& warnings);

// The note of a strict run that ends on `count` warnings: "--strict: the run ends on the
// 2 warnings above; no result file is written".
std::string strict_refusal_note(std::size_t count);

// The bytes an editor may put at the start of a UTF-8 file.
inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// A note and a warning as the lines printed on standard error, without their CR LF:
// "gmimp: " + note, "gmimp: warning: " + warning.
std::string note_line(std::string_view note);
std::string warning_line(std::string_view warning);

// Bytes of an input file as a note shows them: in double quotes, at most 40 of them
// (then "..."), bytes below 0x20 and 0x7F as \xHH; other bytes as they stand.
std::string quoted_excerpt(std::string_view bytes);

// All of `bytes`, without quotes, bytes below 0x20 and 0x7F as \xHH: a name given on the
// command line, on one line.
std::string printable_text(std::string_view bytes);

// A value as its shortest decimal text that reads back as the same binary32 number
// ("8.5", "250", "1e-05", "inf", "nan").
std::string number_text(float value);
std::string integer_text(std::int64_t value);

// The line, counted from 1, that holds byte `position` of `bytes`.
std::int64_t line_number(std::string_view bytes, std::size_t position);

// Where a statement that failed stopped, for read_failure_note.
struct ReadFailure {
  enum class Kind {
    end_of_file,     // no record where a value was needed
    not_a_number,    // a token that is not a number of the item's kind
    unclosed_quote,  // a quoted text that the file ends in
    text_too_long,   // a text value longer than the reader takes
  };
  Kind kind = Kind::end_of_file;
  std::string_view full_path = {};
  std::int64_t line = 0;              // the value's line; at the end of the file, the last line
  bool end_mark = false;              // the file ends at a line that holds only 0x1A
  std::string_view excerpt = {};      // the value that could not be read
  std::string_view number_kind = {};  // "a real number" or "a 32-bit integer"
  std::string_view expected = {};     // what the statement reads: "record 2 (Mw)"
  // When the statement found values on a line before the one it stopped at: that line (0
  // when it did not), the values it holds, what the statement is ("record 15") and how
  // many values it takes.
  std::string_view record = {};
  std::int64_t began_line = 0;
  std::size_t values_on_began_line = 0;
  std::size_t values_taken = 0;
};

// "FILE, line 2: "6.5Mw" is not a real number (record 2: Mw)", "FILE ends after line 16;
// expected record 17 (iflag_specific_sites)", "FILE is empty; expected record 1"; then,
// for a statement that began on an earlier line, "; the read of record 15 began on line 15,
// which holds 1 value where it takes 3".
std::string read_failure_note(const ReadFailure& failure);

// "Mw read as 8.5 (record 2, line 2 of FILE); the range of application is 4.0 to 7.8".
std::string refused_value_note(std::string_view name, std::string_view value,
                               std::string_view where, std::string_view allowed);

// "site 3 (record 29) has the site class "IV"; the site classes allowed are I, II, III".
std::string unknown_code_note(std::string_view where, std::string_view verb,
                              std::string_view code_name, std::string_view code,
                              std::string_view allowed);

// The warning for an input file that begins with a UTF-8 byte-order mark, with what the
// reading then makes of it.
std::string byte_order_mark_warning(std::string_view full_path, std::string_view consequence);

// The warning for a line that holds a number with what looks like a decimal comma
// (`token`, such as "6,2") and `values` values where `taken` are read from it.
std::string decimal_comma_warning(std::string_view full_path, std::int64_t line,
                                  std::string_view token, std::size_t values, std::string_view what,
                                  std::size_t taken);

// The warning after the listed lines of a kind (decimal_comma_warning, the records of
// continued_record_warning or overfull_record_warning) when `more` lines of the same kind
// were not listed: "FILE: and 2 more lines like these".
std::string more_lines_warning(std::string_view full_path, std::size_t more);

// "1 value where it takes 3", "4 values where it takes 5".
std::string values_where_it_takes(std::size_t values, std::size_t taken);

// A value that a record's read took from a line after its first: the item's name with the
// value ("Rrup 6.5", "site class \"II\""), and the line.
struct TakenValue {
  std::string item;
  std::int64_t line = 0;
};

// The warning for a value record whose read went on into the following lines because its
// first line held too few values: "FILE, line 29: site 3 of 4 holds 4 values where it takes
// 5; its Rrup 6.5 was taken from line 30" (three values at most are named).
// REQUIRES: `taken` is not empty, in item order.
std::string continued_record_warning(std::string_view full_path, std::int64_t line,
                                     std::string_view record, std::size_t values_on_line,
                                     std::size_t values_taken, std::span<const TakenValue> taken);

// The warning for a value record whose last line holds `more` values after those it
// takes, `text` from the first of them to the last: "FILE, line 8: after the 1 value that
// record 8 takes, the line holds 2 more, which are not read: \"II III\"".
std::string overfull_record_warning(std::string_view full_path, std::int64_t line,
                                    std::string_view record, std::size_t values_taken,
                                    std::size_t more, std::string_view text);

// How the note of a later failed read names the first such record: "record 8 (line 8)
// held 3 values where it takes 1"; for a continued one (`continued_to` the last line it
// took values from, else 0) "site 3 of 4 (line 29) held 4 values where it takes 5, and its
// read went on into line 30".
std::string irregular_record_text(std::string_view record, std::int64_t line, std::size_t values,
                                  std::size_t values_taken, std::int64_t continued_to);

// The note of a failed read, `note`, with the first irregular record before it named:
// note + "; before it, " + irregular.
std::string note_with_earlier_record(std::string_view note, std::string_view irregular);

// The warning for lines after the last site read that look like site records: "FILE:
// n_specific_sites is 3, but line 31 looks like one more site; it is not read", "...
// lines 31 to 34 look like 4 more sites; they are not read".
std::string sites_beyond_count_warning(std::string_view full_path, std::int64_t n_specific_sites,
                                       std::size_t count, std::int64_t first_line,
                                       std::int64_t last_line);

// The warning for caption records of the site list that look like site records: "FILE,
// line 26: record 26, a caption line that is skipped, looks like a site record; if a
// caption line is missing above it, the first site is skipped and the others are read a
// line late" (with `count` above 1: "record 25 and 1 more caption line, which are
// skipped, look like site records; ...").
std::string captions_like_sites_warning(std::string_view full_path, std::int64_t line,
                                        std::int64_t record, std::size_t count);

// The warning for the specific sites outside the model's range of application: `count`
// of `total`, the first of them `listed` ("site 3 (Mw 8), site 9 (Rrup 250)").
std::string sites_outside_range_warning(std::size_t count, std::size_t total,
                                        std::string_view range, std::string_view listed);

}  // namespace gmimp
