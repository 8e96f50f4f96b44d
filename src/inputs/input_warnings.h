// The warnings that reading an input file can give while the run goes on: a number that
// looks written with a decimal comma, and a UTF-8 byte-order mark at the start.
#pragma once

#include <cstddef>
#include <string_view>

#include "textio/free_form.h"
#include "textio/notes.h"

namespace gmimp {

// Adds a warning for each line of file.bytes[begin, end) that holds a number followed
// by a comma and digits and a count of values other than `values_per_record` (at most
// three lines, then one warning for the rest). `what` names the statement that reads
// such a line ("record 2", "a site record").
// REQUIRES: `begin` is the start of a line.
void warn_decimal_commas(const RecordSource& file, std::size_t begin, std::size_t end,
                         std::size_t values_per_record, std::string_view what, Warnings& warnings);

// What a byte-order mark does to a file's reading: it is read as the first bytes of a
// text, or it stands in a record that is skipped and changes nothing (--strict lets that
// warning pass).
enum class MarkEffect { read_as_text, none };

// Adds a warning when `file` begins with a UTF-8 byte-order mark; `consequence` says
// what the reading makes of it.
void warn_byte_order_mark(const RecordSource& file, std::string_view consequence, MarkEffect effect,
                          Warnings& warnings);

}  // namespace gmimp
