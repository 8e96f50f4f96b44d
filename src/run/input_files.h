// Connecting the two input files and handing their records to the readers.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/coefficient_table.h"
#include "platform/text_file.h"
#include "textio/outcome.h"

namespace gmimp {

// Connects `file` as unit 100 to the input file at `path` (a missing file is created
// empty) and reads its bytes.
Outcome open_input_file(TextFile& file, std::string_view path);

// The coefficient table at `path`, loaded through `file`: connected and counted, closed,
// its rows reserved (within `memory_limit` bytes), connected again, counted again and
// read, and closed. Leaves `file` unconnected on success.
Outcome load_coefficient_table(TextFile& file, std::string_view path, std::int64_t memory_limit,
                               CoefficientTable& table);

// The run's coefficient table, ./input/Coefficients_Rrup_Siteclass.txt.
Outcome load_coefficient_table(TextFile& file, std::int64_t memory_limit, CoefficientTable& table);

}  // namespace gmimp
