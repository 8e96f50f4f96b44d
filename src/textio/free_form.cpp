#include "textio/free_form.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "textio/notes.h"
#include "textio/number_token.h"
#include "textio/value_bytes.h"

namespace gmimp {
namespace {

// The longest text value a statement accepts, quoted or not.
constexpr std::size_t longest_text_value = 2049;

// The end-of-file mark: a record that holds only this byte.
constexpr char end_of_file_mark = '\x1A';

bool ends_unquoted_text(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '/' || c == '\0';
}

// The bytes of a plain statement's record: the blanks between its words, the bytes a
// word may hold, and the bytes that leave the statement to the full reading (a comma, a
// slash, a quote, an asterisk, a closing parenthesis, a NUL or a carriage return: each
// separates, ends, quotes, repeats or ends a token in a way the words alone do not say).
enum class PlainByte : unsigned char { word, blank, refused };

constexpr std::array<PlainByte, 256> plain_bytes = [] {
  std::array<PlainByte, 256> kinds{};
  kinds.fill(PlainByte::word);
  kinds[static_cast<unsigned char>(' ')] = PlainByte::blank;
  kinds[static_cast<unsigned char>('\t')] = PlainByte::blank;
  for (const char c : {',', '/', '\'', '"', '*', ')', '\0', '\r'}) {
    kinds[static_cast<unsigned char>(c)] = PlainByte::refused;
  }
  return kinds;
}();

PlainByte plain_byte(char c) { return plain_bytes[static_cast<unsigned char>(c)]; }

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
  std::size_t record_start = 0;
  std::size_t record_end = 0;
  std::size_t next_record = 0;
  std::size_t position = 0;
  Passed passed = Passed::statement_start;
  std::size_t value_start = 0;  // where the value of the item being filled begins
  // Where the item's value is written, a repeat count included (at a null value, its
  // comma), and the start of the record that holds it.
  std::size_t item_start = 0;
  std::size_t value_record = 0;

  // The repeat count still to be handed out, and the value it repeats (none for null).
  std::uint64_t repeats_left = 0;
  bool repeat_is_null = false;
  Value repeat_value;

  // Quoted text that runs over records or holds doubled quotes is collected here.
  std::string collected;
};

// One record of `bytes`: bytes [start, end) without its line end, and where the next one
// begins.
struct Record {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// The record that begins at `start`. False at end of file: no record left, or a record
// that holds only the end-of-file mark (which is left unread).
bool find_record(std::string_view bytes, std::size_t start, Record& record) {
  if (start >= bytes.size()) return false;
  const void* found = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
  const std::size_t line_end =
      found == nullptr ? bytes.size() : static_cast<const char*>(found) - bytes.data();
  std::size_t end = line_end;
  while (end > start && bytes[end - 1] == '\r') --end;
  if (end - start == 1 && bytes[start] == end_of_file_mark) return false;
  record = {.start = start, .end = end, .next = found == nullptr ? bytes.size() : line_end + 1};
  return true;
}

// Makes the record at next_record the current one. False at end of file.
[[gnu::always_inline]] inline bool read_record(Statement& s) {
  Record record;
  if (!find_record(s.bytes, s.next_record, record)) return false;
  s.position = record.start;
  s.record_start = record.start;
  s.record_end = record.end;
  s.next_record = record.next;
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
  s.value_start = s.position;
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

constexpr std::size_t none = StatementShape::none;

// The values a statement has found, counted as they are given to its items: the first,
// the record that holds it and how many that record gave, and the last.
struct ValuesFound {
  std::size_t first_value = none;
  std::size_t first_record = none;
  std::size_t in_first_record = 0;
  std::size_t last_value = none;

  void add(std::size_t value_start, std::size_t value_record) {
    if (first_value == none) {
      first_value = value_start;
      first_record = value_record;
    }
    if (value_record == first_record) ++in_first_record;
    last_value = value_start;
  }
};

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
    s.item_start = s.position - 1;  // a null value, at its comma
    s.value_record = s.record_start;
    return 0;
  }
  s.passed = Passed::value;
  s.value_start = s.position;
  s.item_start = s.position;
  s.value_record = s.record_start;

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

// The bytes from `position` to the end of its record.
std::string_view rest_of_record(std::string_view bytes, std::size_t position) {
  std::string_view rest = bytes.substr(std::min(position, bytes.size()));
  rest = rest.substr(0, rest.find('\n'));
  while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  return rest;
}

// The value that could not be read, from where it begins: a quoted text with its quotes
// (as far as its record holds it), a number token, or the rest of the record.
std::string_view failed_value(std::string_view rest, ReadItem::Kind kind) {
  if (!rest.empty() && is_quote(rest.front())) {
    const std::size_t closing = rest.find(rest.front(), 1);
    return closing == std::string_view::npos ? rest : rest.substr(0, closing + 1);
  }
  if (kind == ReadItem::Kind::text) return rest;
  return rest.substr(0, std::max<std::size_t>(1, number_token_length(rest)));
}

// The note of a statement on `source` that stopped at `stop` with `status`.
std::string failure_note(const RecordSource& source, std::span<const ReadItem> items,
                         const StatementWhat& what, int status, const ReadStop& stop) {
  std::string expected(what.record);
  // A statement that found none of its values misses its whole record; otherwise the
  // note names the item.
  const bool whole_record = status < 0 && stop.item == 0;
  if (!whole_record && stop.item < what.items.size()) {
    expected += ": ";
    expected += what.items[stop.item];
  } else if (!whole_record && items.size() > 1) {
    expected += ": item " + integer_text(static_cast<std::int64_t>(stop.item + 1)) + " of " +
                integer_text(static_cast<std::int64_t>(items.size()));
  }
  ReadFailure failure{.kind = ReadFailure::Kind::end_of_file,
                      .full_path = source.full_path,
                      .expected = expected,
                      .record = what.record,
                      .values_taken = items.size()};
  const std::string_view bytes = source.bytes;
  // A statement that found values before the line it stopped at began on that earlier line.
  const auto began_before = [&](std::int64_t stopped_line) {
    if (stop.first_value == StatementShape::none) return;
    const std::int64_t began = line_number(bytes, stop.first_value);
    if (began >= stopped_line) return;
    failure.began_line = began;
    failure.values_on_began_line = stop.values_in_first_record;
  };
  if (status < 0) {
    // The statement stopped where the missing record would begin: after the last line,
    // or at a line that holds only the end-of-file mark.
    failure.end_mark = stop.position < bytes.size() && bytes[stop.position] == end_of_file_mark;
    if (failure.end_mark) {
      failure.line = line_number(bytes, stop.position);
    } else if (stop.position > 0) {
      failure.line = line_number(bytes, stop.position - 1);
    }
    began_before(failure.end_mark ? failure.line : failure.line + 1);
    return read_failure_note(failure);
  }
  const ReadItem::Kind kind = items[std::min(stop.item, items.size() - 1)].kind;
  const std::string_view rest = rest_of_record(bytes, stop.position);
  failure.line = line_number(bytes, stop.position);
  failure.excerpt = failed_value(rest, kind);
  if (kind != ReadItem::Kind::text) {
    failure.kind = ReadFailure::Kind::not_a_number;
    failure.number_kind = kind == ReadItem::Kind::real ? "a real number" : "a 32-bit integer";
  } else if (!rest.empty() && is_quote(rest.front())) {
    failure.kind = ReadFailure::Kind::unclosed_quote;
  } else {
    failure.kind = ReadFailure::Kind::text_too_long;
  }
  began_before(failure.line);
  return read_failure_note(failure);
}

}  // namespace

int free_form_read_status(RecordSource& source, std::span<const ReadItem> items, ReadStop* stop,
                          StatementShape* shape) {
  Statement s;
  s.bytes = source.bytes;
  s.next_record = source.read_position;
  const bool starts_wanted = shape != nullptr && !shape->value_starts.empty();
  if (starts_wanted) std::fill(shape->value_starts.begin(), shape->value_starts.end(), none);
  // Where the values stood is kept only for a caller that asks (the record count does not).
  const bool placed = stop != nullptr || shape != nullptr;
  int status = read_record(s) ? 0 : -1;
  ValuesFound found;
  std::size_t filled = 0;
  bool ended = false;
  for (; status == 0 && filled < items.size(); ++filled) {
    status = fill_item(s, items[filled], ended);
    if (status != 0 || ended) break;
    if (!placed) continue;
    found.add(s.item_start, s.value_record);
    if (starts_wanted) shape->value_starts[filled] = s.item_start;
  }
  if (status != 0 && stop != nullptr) {
    *stop = {.item = filled,
             .position = status < 0 ? s.next_record : s.value_start,
             .first_value = found.first_value,
             .values_in_first_record = found.in_first_record};
  }
  if (shape != nullptr) {
    shape->first_value = found.first_value;
    shape->values_in_first_record = found.in_first_record;
    shape->values = filled;
    shape->last_value = found.last_value;
    shape->rest = std::min(s.position, s.record_end);
    shape->rest_end = s.record_end;
    shape->repeats_left = s.repeats_left;
    shape->slash = ended;
  }
  // The rest of the last record read is discarded (at end of file, the position is
  // where the missing record would begin).
  source.read_position = s.next_record;
  return status;
}

bool read_plain_words(RecordSource& source, std::span<std::string_view> words,
                      std::string_view* rest) {
  // The record alone, without a statement's state: this road is the one a long site list
  // takes for nearly every record.
  Record record;
  if (!find_record(source.bytes, source.read_position, record)) return false;
  const char* const bytes = source.bytes.data();
  std::size_t at = record.start;
  const std::size_t end = record.end;
  for (std::string_view& word : words) {
    while (at < end && plain_byte(bytes[at]) == PlainByte::blank) ++at;
    const std::size_t start = at;
    while (at < end && plain_byte(bytes[at]) == PlainByte::word) ++at;
    const std::size_t length = at - start;
    // No word before the record's end (the value is on a later record), a byte that only
    // the full reading decides on, or a text too long for it.
    if (length == 0 || length > longest_text_value ||
        (at < end && plain_byte(bytes[at]) != PlainByte::blank)) {
      return false;
    }
    word = std::string_view(bytes + start, length);
  }
  if (rest != nullptr) *rest = std::string_view(bytes + at, end - at);
  source.read_position = record.next;
  return true;
}

Outcome free_form_read(RecordSource& source, std::span<const ReadItem> items,
                       const StatementWhat& what, StatementShape* shape) {
  ReadStop stop;
  const int status = free_form_read_status(source, items, &stop, shape);
  if (status == 0) return Outcome::go_on();
  return Outcome::failure(status < 0 ? failure_end_of_file : status, source.unit,
                          std::string(source.full_path))
      .with_note(failure_note(source, items, what, status, stop));
}

bool at_end_of_file(const RecordSource& source) {
  const std::string_view rest =
      source.bytes.substr(std::min(source.read_position, source.bytes.size()));
  return rest.empty() || rest.starts_with("\x1A\r\n");
}

void rewind_input(RecordSource& source) { source.read_position = 0; }

}  // namespace gmimp
