// Reading the coefficient table "./input/Coefficients_Rrup_Siteclass.txt": a header
// line of 23 labels, then one line per coefficient (a name, then 23 values). The table
// is counted first, so that its rows can be reserved once, then read.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/coefficient_table.h"
#include "textio/free_form.h"
#include "textio/notes.h"
#include "textio/outcome.h"

namespace gmimp {

inline constexpr std::string_view coefficient_table_path =
    "./input/Coefficients_Rrup_Siteclass.txt";

// The number of records of `file` that are not blank, counted from its beginning with
// the status form of the reader (a statement that meets the end of the file or fails
// ends the count); leaves the file positioned at its beginning.
std::int32_t count_records(RecordSource& file);

// The number of coefficient lines of the table in `file`, K = count_records - 1 (the
// header line is not one); below 0 for an empty file.
std::int32_t count_coefficient_lines(RecordSource& file);

// Reads the 23 labels and the coefficient lines of `file` into `table`, whose values
// the caller has reserved for `reserved_lines` lines. The file is counted again first:
// a file that grew since it was counted is read to its end, but only the reserved rows
// are kept. A table of fewer than the 21 lines the model reads ends before a line it
// needs: failure 24. A failure carries a note that says where. With `warnings`, a
// coefficient line that looks written with a decimal comma adds a warning there.
Outcome read_coefficient_table(RecordSource& file, std::int32_t reserved_lines,
                               CoefficientTable& table, Warnings* warnings = nullptr);

}  // namespace gmimp
