// Failure reports: the numbers, their texts, and `io_failure`, which reports on
// standard error and ends the run with the failure number as exit status.
#pragma once

#include <string>
#include <string_view>

namespace gmimp {

// Every failure number the program can end with.
enum FailureNumber : int {
  failure_permission_denied = 9,
  failure_file_exists = 10,
  failure_end_of_file = 24,
  failure_file_not_found = 29,
  failure_open = 30,
  failure_write = 38,
  failure_read = 39,
  failure_memory = 41,
  failure_no_device = 42,
  failure_file_name = 43,
  failure_write_read_only = 47,
  failure_syntax = 59,
  failure_conversion = 64,
  failure_array_size = 179,
};

// Unit numbers shown in failure reports.
inline constexpr int input_unit = 100;
inline constexpr int result_unit = 201;
inline constexpr int console_unit = -1;

// The report's text for failure `number`, with "%d" for the unit and "%s" for the file
// where the failure names them. REQUIRES: `number` is one of FailureNumber.
std::string_view failure_text(int number);

// The whole report line for a failure, without its CR LF: the opening word, ": severe
// (N): ", then the text with `unit` and `full_path` put in.
std::string failure_report(int number, int unit, std::string_view full_path);

// Reports failure `number` for the file connected to `unit` and ends the run: the
// failing file is closed, the report line written to standard error, every other
// connected file written out and closed, and RunEnding{number} thrown.
[[noreturn]] void io_failure(int number, int unit);

// Reports a failure that names no unit and no file (41, 179) and ends the run.
[[noreturn]] void memory_failure(int number);

}  // namespace gmimp
