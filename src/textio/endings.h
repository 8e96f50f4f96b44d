// Every way a run can end other than completion, in one table: the failure numbers with
// their report texts, the unit numbers the reports show, and the messages of a refused
// run. Pure text: printing them is the top of the run's business.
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

// The word that opens every failure report, and the notes and warnings on standard error.
inline constexpr std::string_view report_word = "gmimp";

// Unit numbers shown in failure reports.
inline constexpr int input_unit = 100;
inline constexpr int result_unit = 201;
inline constexpr int console_unit = -1;

// The report's text for failure `number`, with "%d" for the unit and "%s" for the file
// where the failure names them. REQUIRES: `number` is one of FailureNumber.
std::string_view failure_text(int number);

// The report's text for failure `number` with `unit` and `full_path` put in.
std::string failure_description(int number, int unit, std::string_view full_path);

// The whole report line for a failure, without its CR LF: the opening word, ": severe
// (N): ", then failure_description.
std::string failure_report(int number, int unit, std::string_view full_path);

// The exit status of a refused run (a stop after one of the messages below), so that a
// script can tell it from a finished one; no failure number is 1.
inline constexpr int refused_run_status = 1;

// The exit status of a run that --strict ended on its warnings, before any result file;
// no failure number is 3 (2 is a command line that cannot be followed).
inline constexpr int strict_refusal_status = 3;

// The messages of a refused run: a value outside the model's range of application, a
// mode flag other than 0 and 1, and a code that matches none of its literals.
inline constexpr std::string_view Mw_message = "ERROR AND WARNING: Mw BEYOND APPLICABLE RANGE";
inline constexpr std::string_view Rrup_max_message =
    "ERROR AND WARNING: Rrup_max BEYOND APPLICABLE RANGE";
inline constexpr std::string_view Rrup_min_message =
    "ERROR AND WARNING: Rrup_min BEYOND APPLICABLE RANGE";
inline constexpr std::string_view No_dis1_message =
    "ERROR AND WARNING: No.dis1 BEYOND APPLICABLE RANGE";
inline constexpr std::string_view iflag_message =
    "ERROR AND WARNING: iflag_specific_sites BEYOND APPLICABLE RANGE";
inline constexpr std::string_view fault_type_message = "Type of fault Error";
inline constexpr std::string_view site_class_message = "Site Class Error";
inline constexpr std::string_view event_type_message = "M or A Error";

}  // namespace gmimp
