#include "textio/free_form.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "textio/number_token.h"

namespace gmimp {
namespace {

// The longest text value a statement accepts, quoted or not.
constexpr std::size_t longest_text_value = 2049;

// The end-of-file mark: a record that holds only this byte.
constexpr char end_of_file_mark = '\x1A';

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_quote(char c) { return c == '\'' || c == '"'; }
bool ends_unquoted_text(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '/' || c == '\0';
}

// What the scan has passed since the last value, which decides what a comma means: at
// the start of the statement's first record and after a comma it is a null value,
// after a value it is the separator.
enum class Passed { statement_start, value, comma };

// A value as found in the record: its characters, and whether it was quoted (a quoted
// value is text only).
struct Value {
  std::string_view text;
  bool quoted = false;
};

// One statement in progress. Records are found one at a time; the current record is
// bytes[record .. record_end) and the next one begins at next_record.
struct Statement {
  std::string_view bytes;
  std::size_t record_end = 0;
  std::size_t next_record = 0;
  std::size_t position = 0;
  Passed passed = Passed::statement_start;

  // The repeat count still to be handed out, and the value it repeats (none for null).
  std::uint64_t repeats_left = 0;
  bool repeat_is_null = false;
  Value repeat_value;

  // Quoted text that runs over records or holds doubled quotes is collected here.
  std::string collected;
};

// Makes the record at next_record the current one. False at end of file: no record
// left, or a record that holds only the end-of-file mark (which is left unread).
bool read_record(Statement& s) {
  if (s.next_record >= s.bytes.size()) return false;
  const std::size_t start = s.next_record;
  const void* found = std::memchr(s.bytes.data() + start, '\n', s.bytes.size() - start);
  const std::size_t line_end =
      found == nullptr ? s.bytes.size() : static_cast<const char*>(found) - s.bytes.data();
  std::size_t end = line_end;
  while (end > start && s.bytes[end - 1] == '\r') --end;
  if (end - start == 1 && s.bytes[start] == end_of_file_mark) return false;
  s.position = start;
  s.record_end = end;
  s.next_record = found == nullptr ? s.bytes.size() : line_end + 1;
  return true;
}

// Passes over blanks, TABs, carriage returns and record ends up to the next character.
// Returns 0, or -1 at end of file.
int skip_to_character(Statement& s) {
  for (;;) {
    while (s.position < s.record_end && is_blank(s.bytes[s.position])) ++s.position;
    if (s.position < s.record_end) return 0;
    if (!read_record(s)) return -1;
    // Only the first record's leading comma is a null value.
    if (s.passed == Passed::statement_start) s.passed = Passed::value;
  }
}

// Reads quoted text whose opening quote is at the position; leaves the position after
// the closing quote. Returns 0, or 59 for a value that is too long or never closed.
int scan_quoted(Statement& s, Value& value) {
  const char quote = s.bytes[s.position++];
  value.quoted = true;
  bool in_collected = false;
  for (;;) {
    const char* begin = s.bytes.data() + s.position;
    const std::size_t left = s.record_end - s.position;
    const void* found = std::memchr(begin, quote, left);
    const std::size_t length = found == nullptr ? left : static_cast<const char*>(found) - begin;
    const std::size_t after = s.position + length;  // the quote's place, or the record end
    const bool doubled =
        found != nullptr && after + 1 < s.record_end && s.bytes[after + 1] == quote;

    if (found != nullptr && !doubled && !in_collected) {
      // The common case: the value lies within the record, as written.
      if (length > longest_text_value) return failure_syntax;
      value.text = std::string_view(begin, length);
      s.position = after + 1;
      return 0;
    }
    if (!in_collected) {
      s.collected.clear();
      in_collected = true;
    }
    s.collected.append(begin, length);
    if (doubled) s.collected.push_back(quote);
    if (s.collected.size() > longest_text_value) return failure_syntax;

    if (found == nullptr) {
      // The value goes on in the next record; the record end adds no character.
      if (!read_record(s)) return failure_syntax;
    } else if (doubled) {
      s.position = after + 2;
    } else {
      value.text = s.collected;
      s.position = after + 1;
      return 0;
    }
  }
}

// Reads the value at the position, for an item of kind `kind`. Returns 0 or the
// failure number.
int scan_value(Statement& s, ReadItem::Kind kind, Value& value) {
  const char first = s.bytes[s.position];
  const bool number = kind != ReadItem::Kind::text;
  if (is_quote(first)) {
    if (number) return failure_conversion;
    return scan_quoted(s, value);
  }
  const std::string_view rest(s.bytes.data() + s.position, s.record_end - s.position);
  std::size_t length = 0;
  if (number) {
    if (first == '*') return failure_syntax;
    length = number_token_length(rest);
  } else {
    while (length < rest.size() && !ends_unquoted_text(rest[length])) ++length;
    if (length > longest_text_value) return failure_syntax;
  }
  value.text = rest.substr(0, length);
  value.quoted = false;
  s.position += length;
  return 0;
}

// Gives `item` the value `value`. Returns 0 or the failure number.
int assign(const ReadItem& item, const Value& value) {
  switch (item.kind) {
    case ReadItem::Kind::integer: {
      if (value.quoted) return failure_conversion;
      const IntegerReading reading = read_integer_token(value.text);
      if (reading.status == 0) *static_cast<std::int32_t*>(item.target) = reading.value;
      return reading.status;
    }
    case ReadItem::Kind::real: {
      if (value.quoted) return failure_conversion;
      const RealReading reading = read_real_token(value.text);
      if (reading.status == 0) *static_cast<float*>(item.target) = reading.value;
      return reading.status;
    }
    case ReadItem::Kind::text: {
      char* text = static_cast<char*>(item.target);
      const std::size_t kept =
          value.text.size() < item.text_length ? value.text.size() : item.text_length;
      if (kept > 0) std::memcpy(text, value.text.data(), kept);
      if (item.text_length > kept) std::memset(text + kept, ' ', item.text_length - kept);
      return 0;
    }
  }
  return 0;
}

// The repeat count at the position, when the value there is digits directly followed
// by an asterisk: sets `count` (saturated) and returns true, leaving the position after
// the asterisk. Otherwise returns false and moves nothing.
bool take_repeat_count(Statement& s, std::uint64_t& count) {
  std::size_t i = s.position;
  std::uint64_t value = 0;
  constexpr std::uint64_t saturated = std::uint64_t{1} << 40;
  while (i < s.record_end && is_digit(s.bytes[i])) {
    if (value < saturated) value = value * 10 + static_cast<std::uint64_t>(s.bytes[i] - '0');
    ++i;
  }
  if (i == s.position || i >= s.record_end || s.bytes[i] != '*') return false;
  count = value;
  s.position = i + 1;
  return true;
}

// Fills the next item. Sets `ended` when a slash ends the statement before it (the
// item keeps its content). Returns 0, -1 at end of file, or the failure number.
int fill_item(Statement& s, const ReadItem& item, bool& ended) {
  if (s.repeats_left > 0) {
    --s.repeats_left;
    return s.repeat_is_null ? 0 : assign(item, s.repeat_value);
  }
  for (;;) {
    if (const int status = skip_to_character(s); status != 0) return status;
    const char c = s.bytes[s.position];
    if (c == '/') {
      ended = true;
      return 0;
    }
    if (c != ',') break;
    ++s.position;
    if (s.passed == Passed::value) {
      s.passed = Passed::comma;  // the separator after a value; the value comes next
      continue;
    }
    s.passed = Passed::comma;
    return 0;  // a null value
  }
  s.passed = Passed::value;

  std::uint64_t count = 0;
  if (take_repeat_count(s, count)) {
    if (count == 0) return failure_syntax;
    s.repeats_left = count - 1;
    const bool null = s.position >= s.record_end || is_blank(s.bytes[s.position]) ||
                      s.bytes[s.position] == ',' || s.bytes[s.position] == '/';
    s.repeat_is_null = null;
    if (null) return 0;
    if (const int status = scan_value(s, item.kind, s.repeat_value); status != 0) return status;
    return assign(item, s.repeat_value);
  }
  Value value;
  if (const int status = scan_value(s, item.kind, value); status != 0) return status;
  return assign(item, value);
}

}  // namespace

int free_form_read_status(RecordSource& source, std::span<const ReadItem> items) {
  Statement s;
  s.bytes = source.bytes;
  s.next_record = source.read_position;
  if (!read_record(s)) {
    source.read_position = s.next_record;
    return -1;
  }
  int status = 0;
  for (const ReadItem& item : items) {
    bool ended = false;
    status = fill_item(s, item, ended);
    if (status != 0 || ended) break;
  }
  // The rest of the last record read is discarded (at end of file, the position is
  // where the missing record would begin).
  source.read_position = s.next_record;
  return status;
}

Outcome free_form_read(RecordSource& source, std::span<const ReadItem> items) {
  const int status = free_form_read_status(source, items);
  if (status == 0) return Outcome::go_on();
  return Outcome::failure(status < 0 ? failure_end_of_file : status, source.unit,
                          std::string(source.full_path));
}

bool at_end_of_file(const RecordSource& source) {
  const std::string_view rest =
      source.bytes.substr(std::min(source.read_position, source.bytes.size()));
  return rest.empty() || rest.starts_with("\x1A\r\n");
}

void rewind_input(RecordSource& source) { source.read_position = 0; }

}  // namespace gmimp
