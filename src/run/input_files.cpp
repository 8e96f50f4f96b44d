#include "run/input_files.h"

#include "inputs/coefficient_table_reader.h"
#include "platform/memory.h"
#include "textio/endings.h"

namespace gmimp {

Outcome open_input_file(TextFile& file, std::string_view path) {
  if (Outcome opened = open_text_file(file, input_unit, path); !opened.goes_on()) return opened;
  return load_input(file);
}

Outcome load_coefficient_table(TextFile& file, std::string_view path, std::int64_t memory_limit,
                               CoefficientTable& table) {
  // The table is counted first, so that its rows are reserved once.
  if (Outcome opened = open_input_file(file, path); !opened.goes_on()) {
    return opened;
  }
  RecordSource counted = record_source(file);
  const std::int32_t reserved_lines = count_coefficient_lines(counted);
  if (Outcome closed = close_text_file(file); !closed.goes_on()) return closed;
  if (Outcome reserved =
          reserve_array(table.values, std::int64_t{reserved_lines} * n_measures, memory_limit);
      !reserved.goes_on()) {
    return reserved;
  }

  if (Outcome opened = open_input_file(file, path); !opened.goes_on()) {
    return opened;
  }
  RecordSource records = record_source(file);
  if (Outcome read = read_coefficient_table(records, reserved_lines, table); !read.goes_on()) {
    return read;
  }
  return close_text_file(file);
}

Outcome load_coefficient_table(TextFile& file, std::int64_t memory_limit, CoefficientTable& table) {
  return load_coefficient_table(file, coefficient_table_path, memory_limit, table);
}

}  // namespace gmimp
