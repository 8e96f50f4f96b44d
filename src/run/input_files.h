// Connecting the two input files and handing their records to the readers.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/coefficient_table.h"
#include "platform/text_file.h"
#include "textio/notes.h"
#include "textio/outcome.h"

namespace gmimp {

// Connects `file` as unit 100 to the input file at `path` and reads its bytes. A missing
// file is created empty, unless `create_missing` is false (then it is failure 29).
Outcome open_input_file(TextFile& file, std::string_view path, bool create_missing = true);

// What the loader makes of a UTF-8 byte-order mark at the start of the table: the first
// bytes of the first label, as the console program reads it (its result files then show
// the label with them, bytes passing through unchanged), or no part of the table (the
// Python module).
enum class ByteOrderMark { keep, skip };

// The coefficient table at `path`, loaded through `file`: connected and counted, closed,
// its rows reserved (within `memory_limit` bytes), connected again, counted again and
// read, and closed. Leaves `file` unconnected on success. With `warnings`, a byte-order
// mark that is kept and what looks like a decimal comma add warnings there.
Outcome load_coefficient_table(TextFile& file, std::string_view path, std::int64_t memory_limit,
                               CoefficientTable& table, ByteOrderMark mark = ByteOrderMark::keep,
                               Warnings* warnings = nullptr);

// The run's coefficient table, ./input/Coefficients_Rrup_Siteclass.txt.
Outcome load_coefficient_table(TextFile& file, std::int64_t memory_limit, CoefficientTable& table,
                               Warnings* warnings = nullptr);

}  // namespace gmimp
