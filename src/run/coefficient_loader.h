// Loading the coefficient table "./input/Coefficients_Rrup_Siteclass.txt".
#pragma once

#include <cstdint>
#include <string_view>

#include "model/coefficient_table.h"
#include "textio/text_file.h"

namespace gmimp {

inline constexpr std::string_view coefficient_table_path =
    "./input/Coefficients_Rrup_Siteclass.txt";

// The number of records of `file` that are not blank, counted from its beginning with
// the status form of the reader; leaves the file positioned at its beginning.
std::int32_t count_records(text_record_file& file);

// Connects the table as unit 100, counts it, reads the 23 labels and the K coefficient
// lines, and closes it. Ends the run on a read failure or when memory for the rows
// cannot be had.
CoefficientTable load_coefficient_table();

}  // namespace gmimp
