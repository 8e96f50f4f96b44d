// Free-form (list-directed) reading of input records: a statement names a list of
// items (32-bit integers, binary32 reals, fixed-length texts) and takes their values
// from the text in order, separated by blanks, commas or line ends, across records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "textio/fixed_text.h"
#include "textio/text_file.h"

namespace gmimp {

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

// Executes one statement on `file`: reads the next record and fills `items` in order
// (a null value leaves its item unchanged); the rest of the last record read is
// discarded. Ends the run through io_failure with 24, 39, 59 or 64 on failure.
void free_form_read(text_record_file& file, std::span<const ReadItem> items);

// The same statement in status form: returns 0 on success, -1 at end of file, or the
// failure number; items filled before a failure keep their new values.
int free_form_read_status(text_record_file& file, std::span<const ReadItem> items);

// True when no byte remains after the read position, or when the next three bytes are
// 0x1A CR LF.
bool at_end_of_file(text_record_file& file);

// The next statement reads the first record of the file again.
void rewind_input(text_record_file& file);

}  // namespace gmimp
