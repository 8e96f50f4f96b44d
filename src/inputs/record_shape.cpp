/*
 * Judges whether a value record that was read took values from later lines or left values unread,
 * and words the warnings and notes that say so. find_shape works on the shape a read leaves behind
 * and uses leftover_values to count the surplus. Its finding goes to remark_irregular for a record
 * read by itself, or to IrregularRecords for a list. A finding keeps no positions of the values
 * taken, so the functions that word a text read the statement again from its start, which
 * overwrites the variables behind `record.items`. with_earlier_irregular then puts the first such
 * record into a later failure's note.
 */
#include "inputs/record_shape.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "model/categorical_terms.h"
#include "textio/decimal_comma.h"
#include "textio/number_token.h"
#include "textio/value_bytes.h"

namespace gmimp {
namespace {

constexpr std::size_t none = StatementShape::none;

// The length of the item at the start of `rest`: a quoted text with its quotes (to the
// end when it is not closed), or the bytes up to a blank, comma or slash.
std::size_t item_length(std::string_view rest) {
  // `rest` must not be empty; leftover_values checks this before it calls.
  if (is_quote(rest.front())) {
    const std::size_t closing = rest.find(rest.front(), 1);
    return closing == std::string_view::npos ? rest.size() : closing + 1;
  }
  std::size_t length = 0;
  while (length < rest.size() && !ends_value(rest[length])) ++length;
  return length;
}

// A match with any of the three kinds of code is enough, whichever kind the record's last value
// was.
bool is_code(std::string_view text) {
  const Code code = Code::from(text);
  return fault_type_line(code) || site_class_line(code) || event_type_line(code);
}

// How many values of `kind` the item `item` stands for: 1, r for a repeat `r*c`, or 0
// when it is no such value.
std::size_t values_of_kind(std::string_view item, LeftoverKind kind) {
  // For `3*0.5` the digits before the star give 3 repeats and `0.5` is then judged alone, so the
  // result is 3. `12.5` has digits but no star after them and counts once.
  std::size_t repeats = 1;
  std::size_t digits = 0;
  while (digits < item.size() && is_digit(item[digits])) ++digits;
  if (digits > 0 && digits < item.size() && item[digits] == '*') {
    repeats = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      // The cap at every step keeps a long row of digits from overflowing the product.
      repeats = std::min<std::size_t>(repeats * 10 + std::size_t(item[i] - '0'), 1u << 20);
    }
    item.remove_prefix(digits + 1);
  }
  if (item.empty()) return 0;  // `r*` alone: null values
  if (kind == LeftoverKind::number) return read_real_token(item).status == 0 ? repeats : 0;
  if (is_quote(item.front())) {
    // The size check keeps a lone quote from passing as its own closing quote.
    if (item.size() < 2 || item.back() != item.front()) return 0;
    item = item.substr(1, item.size() - 2);
  }
  return is_code(item) ? repeats : 0;
}

// The bytes of the line that holds byte `at`, without its line end.
std::string_view line_holding(std::string_view bytes, std::size_t at) {
  // The search starts before `at`, so a line feed at `at` itself belongs to the line it ends. At 0
  // there is nothing before it, and `at - 1` would wrap around.
  const std::size_t previous = at == 0 ? std::string_view::npos : bytes.rfind('\n', at - 1);
  const std::size_t start = previous == std::string_view::npos ? 0 : previous + 1;
  std::size_t end = bytes.find('\n', at);
  if (end == std::string_view::npos) end = bytes.size();
  while (end > start && bytes[end - 1] == '\r') --end;
  return bytes.substr(start, end - start);
}

// A value as a warning shows it: a number as read, a text in quotes without its trailing
// blanks.
std::string value_text(const ReadItem& item) {
  // `kind` decides how the untyped target is read, so it must agree with the type of the variable
  // behind it.
  switch (item.kind) {
    case ReadItem::Kind::integer:
      return integer_text(*static_cast<const std::int32_t*>(item.target));
    case ReadItem::Kind::real:
      return number_text(*static_cast<const float*>(item.target));
    case ReadItem::Kind::text: {
      std::string_view text(static_cast<const char*>(item.target), item.text_length);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      return quoted_excerpt(text);
    }
  }
  return {};
}

// The statement of `record` that begins at `begin`, read again to see where each of its
// values begins.
struct ReadAgain {
  StatementShape shape;
  std::vector<std::size_t> starts;
};

ReadAgain read_again(const RecordSource& file, std::size_t begin, const CheckedRecord& record) {
  ReadAgain again;
  // The read fills these slots through `value_starts`, so there must be one for each item before
  // it begins.
  again.starts.resize(record.items.size());
  again.shape.value_starts = again.starts;
  // The read moves the position of this copy; the caller's source stays where it is.
  RecordSource source = file;
  source.read_position = begin;
  (void)free_form_read_status(source, record.items, nullptr, &again.shape);
  return again;
}

// The values a continued statement took from lines after its first, with their lines.
std::vector<TakenValue> taken_later(std::string_view bytes, const ReadAgain& again,
                                    const CheckedRecord& record) {
  std::vector<TakenValue> taken;
  const std::size_t first = again.shape.first_value;
  std::size_t counted_to = first;  // lines are counted from the first value on
  std::int64_t line = line_number(bytes, first);
  // Without a line feed after the first value this is npos, the largest value, so no item counts
  // as taken from a later line.
  const std::size_t first_line_end = bytes.find('\n', first);
  for (std::size_t i = 0; i < record.items.size(); ++i) {
    const std::size_t start = again.starts[i];
    if (start == none || start < first_line_end) continue;
    line += std::count(bytes.begin() + std::ptrdiff_t(counted_to),
                       bytes.begin() + std::ptrdiff_t(start), '\n');
    counted_to = start;
    std::string item;
    // `names` may be shorter than `items`; an item without a name is called by its number, counted
    // from 1.
    if (i < record.names.size()) {
      item = record.names[i];
    } else {
      item = "item ";
      item += integer_text(std::int64_t(i + 1));
    }
    // A null value leaves its variable as it was, so showing the variable here would report
    // something the record does not hold.
    if (bytes[start] == ',') {
      item += " (a null value)";
    } else {
      item += ' ';
      item += value_text(record.items[i]);
    }
    taken.push_back({std::move(item), line});
  }
  return taken;
}

}  // namespace

// Takes items one by one until one is not of `kind`. For the rest ` 0.5, 2*3 / x` it counts 1 for
// `0.5` and 2 for `2*3`, then stops at the slash: 3 values with the text `0.5, 2*3`. The text is a
// view into `rest`, so it lives only as long as those bytes.
Leftover leftover_values(std::string_view rest, LeftoverKind kind) {
  Leftover found;
  if (kind == LeftoverKind::anything) return found;
  std::size_t i = 0;
  std::size_t first = none;
  std::size_t last_end = 0;
  for (;;) {
    while (i < rest.size() && is_blank(rest[i])) ++i;
    // One comma is passed as a separator; a second one straight after it means a null value and
    // ends the count below.
    if (i < rest.size() && rest[i] == ',') {  // the separator after a value
      ++i;
      while (i < rest.size() && is_blank(rest[i])) ++i;
    }
    if (i >= rest.size() || rest[i] == '/' || rest[i] == ',') break;
    const std::size_t length = item_length(rest.substr(i));
    const std::size_t values = values_of_kind(rest.substr(i, length), kind);
    if (values == 0) break;
    if (first == none) first = i;
    found.values += values;
    i += length;
    // Set only after an item that counts, so the text leaves out trailing blanks and any remark.
    last_end = i;
  }
  if (first != none) found.text = rest.substr(first, last_end - first);
  return found;
}

ShapeFinding find_shape(std::string_view bytes, const StatementShape& shape, std::size_t items,
                        LeftoverKind kind) {
  ShapeFinding finding;
  if (shape.values == 0) return finding;
  // Settled before the return for a slash, since a statement that a slash ended may still have run
  // over several lines.
  finding.continued = shape.values > shape.values_in_first_record;
  if (shape.slash || kind == LeftoverKind::anything) return finding;
  const std::string_view rest = bytes.substr(shape.rest, shape.rest_end - shape.rest);
  // The common case: nothing but blanks after the last value.
  const bool blank_rest = std::all_of(rest.begin(), rest.end(), is_blank);
  // Repeats still pending count as surplus even when nothing follows the last value.
  if (blank_rest && shape.repeats_left == 0) return finding;
  Leftover left = leftover_values(rest, kind);
  if (shape.repeats_left > 0) {
    // The repeat count that gave the last value has more: they count, from its token on.
    const std::string_view repeat = bytes.substr(shape.last_value);
    const std::size_t star = repeat.find('*');
    // `r*` with no constant after it stands for null values, so its remaining repeats are no
    // surplus.
    const bool null_repeat = star + 1 >= repeat.size() || ends_value(repeat[star + 1]);
    if (!null_repeat) {
      // `left.text` points into `bytes`, so the pointer difference is an offset there. If two
      // numbers are read from `1 4*2.5 7`, three repeats remain and `7` adds one: 4 values, with
      // the text `4*2.5 7`.
      const std::size_t end = left.values > 0
                                  ? std::size_t(left.text.data() + left.text.size() - bytes.data())
                                  : shape.rest;
      left.values +=
          static_cast<std::size_t>(std::min<std::uint64_t>(shape.repeats_left, 1u << 20));
      left.text = bytes.substr(shape.last_value, end - shape.last_value);
    }
  }
  // A line that looks written with a decimal comma has its own warning.
  if (left.values > 0 &&
      !decimal_comma_number(line_holding(bytes, shape.last_value), items).empty()) {
    left = {};
  }
  finding.leftover = left;
  return finding;
}

std::string continued_warning(const RecordSource& file, std::size_t begin,
                              const CheckedRecord& record) {
  const ReadAgain again = read_again(file, begin, record);
  const std::vector<TakenValue> taken = taken_later(file.bytes, again, record);
  // The line named is that of the first value, which need not be the one `begin` lies on.
  return continued_record_warning(file.full_path, line_number(file.bytes, again.shape.first_value),
                                  record.record, again.shape.values_in_first_record,
                                  record.items.size(), taken);
}

std::string overfull_warning(const RecordSource& file, std::size_t begin,
                             const CheckedRecord& record) {
  const ReadAgain again = read_again(file, begin, record);
  const ShapeFinding finding =
      find_shape(file.bytes, again.shape, record.items.size(), record.leftover);
  // Surplus values stand after the last value, so that value's line is named, which in a continued
  // record is not the first.
  return overfull_record_warning(file.full_path, line_number(file.bytes, again.shape.last_value),
                                 record.record, record.items.size(), finding.leftover.values,
                                 finding.leftover.text);
}

std::string irregular_record(const RecordSource& file, std::size_t begin,
                             const CheckedRecord& record) {
  const ReadAgain again = read_again(file, begin, record);
  const std::size_t taken = record.items.size();
  const ShapeFinding finding = find_shape(file.bytes, again.shape, taken, record.leftover);
  // A record that is both continued and overfull is named as continued.
  if (finding.continued) {
    const std::vector<TakenValue> later = taken_later(file.bytes, again, record);
    return irregular_record_text(record.record, line_number(file.bytes, again.shape.first_value),
                                 again.shape.values_in_first_record, taken,
                                 later.empty() ? 0 : later.back().line);
  }
  // With 5 items and one value too many, the text gets 6 values found against 5 taken; the final 0
  // means no later line.
  return irregular_record_text(record.record, line_number(file.bytes, again.shape.last_value),
                               taken + finding.leftover.values, taken, 0);
}

void remark_irregular(const RecordSource& file, std::size_t begin, const CheckedRecord& record,
                      const ShapeFinding& finding, ReadRemarks& remarks) {
  // Regular records leave here, so only irregular ones cost a second reading.
  if (!finding.irregular()) return;
  if (remarks.warnings != nullptr) {
    if (finding.continued) remarks.warnings->push_back({continued_warning(file, begin, record)});
    if (finding.leftover.values > 0) {
      remarks.warnings->push_back({overfull_warning(file, begin, record)});
    }
  }
  // Done even when no warnings are wanted, because a failure's note needs it. A name already set
  // by an earlier record stays.
  if (remarks.first_irregular.empty()) {
    remarks.first_irregular = irregular_record(file, begin, record);
  }
}

Outcome with_earlier_irregular(Outcome outcome, std::string_view first_irregular) {
  if (outcome.kind() != Outcome::Kind::failure || first_irregular.empty()) return outcome;
  // The new note is built from the old one before `outcome` is moved from.
  std::string note = note_with_earlier_record(outcome.note(), first_irregular);
  return std::move(outcome).with_note(std::move(note));
}

void IrregularRecords::add(const Place& place, const ShapeFinding& finding) {
  if (!finding.irregular()) return;
  if (!first) first = place;
  // A record can be of both kinds and is then counted in each. Counting goes on after the list is
  // full, so that the warnings can say how many more there are.
  if (finding.continued) {
    if (first_continued.size() < irregular_records_listed) first_continued.push_back(place);
    ++continued;
  }
  if (finding.leftover.values > 0) {
    if (first_overfull.size() < irregular_records_listed) first_overfull.push_back(place);
    ++overfull;
  }
}

// Parts must be added in file order, or the places kept would not be the first ones. Each part
// lists its own first three, so the first three of the whole are among them.
void IrregularRecords::add(const IrregularRecords& part, std::size_t before) {
  const auto moved = [before](Place place) {
    // Index 2 of a part that follows 100 records becomes 102; `begin` is a position in the whole
    // file and stays.
    place.index += before;
    return place;
  };
  if (!first && part.first) first = moved(*part.first);
  for (const Place& place : part.first_continued) {
    if (first_continued.size() < irregular_records_listed) first_continued.push_back(moved(place));
  }
  for (const Place& place : part.first_overfull) {
    if (first_overfull.size() < irregular_records_listed) first_overfull.push_back(moved(place));
  }
  continued += part.continued;
  overfull += part.overfull;
}

}  // namespace gmimp
