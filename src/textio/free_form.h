// Free-form (list-directed) reading of input records: a statement names a list of
// items (32-bit integers, binary32 reals, fixed-length texts) and takes their values
// from the text in order, separated by blanks, commas or line ends, across records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <string_view>

#include "textio/endings.h"
#include "textio/fixed_text.h"
#include "textio/outcome.h"

namespace gmimp {

// The records of one input file, held in memory whole: its bytes, the read position
// (the byte where the next record begins), and the file as failure reports name it.
struct RecordSource {
  std::string_view bytes;
  std::size_t read_position = 0;
  int unit = input_unit;
  std::string_view full_path;
};

// One item of a statement: a reference to the variable that receives the value.
struct ReadItem {
  enum class Kind { integer, real, text };
  Kind kind;
  void* target;
  std::size_t text_length = 0;  // for Kind::text: the length n of the text(n) variable
};

inline ReadItem integer_item(std::int32_t& value) { return {ReadItem::Kind::integer, &value}; }
inline ReadItem real_item(float& value) { return {ReadItem::Kind::real, &value}; }
template <std::size_t N>
ReadItem text_item(FixedText<N>& text) {
  return {ReadItem::Kind::text, text.chars.data(), N};
}

// Where a statement that did not succeed stopped: the item that still needed a value,
// and the byte where that value begins (at the end of the file: where the record that
// is missing would begin).
struct ReadStop {
  std::size_t item = 0;
  std::size_t position = 0;
  // Where the statement's first value begins (none: it found none), and how many values
  // the record holding it gave.
  std::size_t first_value = static_cast<std::size_t>(-1);
  std::size_t values_in_first_record = 0;
};

// How the values of a statement stood in the file, for the checks of a record's shape and
// for the notes: where its first value begins, how many values the record holding it gave
// (a repeat count `r*c` gives r, a null value one), how many it read in all, and where it
// stopped: the unread rest of the record that held its last value, which is discarded, and
// the values a repeat count still had to give.
struct StatementShape {
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t first_value = none;  // none when the statement found no value
  std::size_t values_in_first_record = 0;
  std::size_t values = 0;         // the items given a value or a null value
  std::size_t last_value = none;  // where the value of the last of them begins
  std::size_t rest = 0;           // the rest of that record: bytes [rest, rest_end)
  std::size_t rest_end = 0;
  std::uint64_t repeats_left = 0;
  bool slash = false;  // a slash ended the statement
  // When not empty (one entry per item): where each item's value begins, none for an item
  // that got none.
  std::span<std::size_t> value_starts = {};
};

// Executes one statement on `source` in status form: reads the next record and fills
// `items` in order (a null value leaves its item unchanged); the rest of the last record
// read is discarded. Returns 0 on success, -1 at end of file, or the failure number (59,
// 64); items filled before a failure keep their new values. When the statement does not
// succeed and `stop` is given, it says where the statement stopped; `shape`, when given,
// says how its values stood.
int free_form_read_status(RecordSource& source, std::span<const ReadItem> items,
                          ReadStop* stop = nullptr, StatementShape* shape = nullptr);

// The common shape of a record, read by a shorter road: `words.size()` items whose values
// all stand on the record at the read position as plain words, separated by blanks or
// TABs, none holding a byte whose meaning a statement must decide (a comma, a slash, a
// quote, an asterisk, a closing parenthesis, a NUL or a carriage return) and none longer
// than 2049 bytes. Then a statement of as many items reads exactly these words as its
// values, each converted by itself (read_real_token, read_integer_token, a text cut or
// padded to its length; a word that does not convert fails the statement there), and
// goes on at the next record: this returns true with the words and that read position.
// Otherwise it returns false and leaves the read position, for free_form_read to read
// the statement. With `rest`, a true return also gives the bytes of the record after the
// last word, which the statement discards.
bool read_plain_words(RecordSource& source, std::span<std::string_view> words,
                      std::string_view* rest = nullptr);

// What a statement reads, as the note after a failed read names it: the record in the
// terms of its file ("record 15", "coefficient line 5") and its items ("Mw", ...; an item
// without a name is named by its number).
struct StatementWhat {
  std::string_view record;
  std::span<const std::string_view> items = {};
};

// The same statement where any status but 0 ends the run: the end of the file is
// failure 24, a failure keeps its number; both name the source's unit and file, and carry
// the note that says where the statement stopped and what it was reading (`what`). When
// the statement had found values on an earlier line than the one it failed on (a record
// that holds too few values), the note also names the line where its read began.
Outcome free_form_read(RecordSource& source, std::span<const ReadItem> items,
                       const StatementWhat& what = {}, StatementShape* shape = nullptr);

// True when no byte remains after the read position, or when the next three bytes are
// 0x1A CR LF.
bool at_end_of_file(const RecordSource& source);

// The next statement reads the first record of the file again.
void rewind_input(RecordSource& source);

}  // namespace gmimp
