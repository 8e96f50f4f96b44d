// The one way gmimp-plot reports a problem that ends a call or the reading of one file:
// a value with the message for standard error and the exit status the program ends
// with, returned by whoever meets it and passed up (there are no exceptions: the
// WebAssembly build has none).
#pragma once

#include <optional>
#include <string>

namespace gmimp::plot {

// Exit statuses of gmimp-plot.
inline constexpr int exit_success = 0;
inline constexpr int exit_data_error = 1;   // a file that cannot be read or is no result file
inline constexpr int exit_usage_error = 2;  // a command line that cannot be followed

// `message` is the whole message without the program name, e.g.
// "GMIMPs_6.5-M-SS-I.dat: line 12: field 3 (columns 31-45) \"  0.1x\" is not a number".
struct PlotError {
  int exit_status = exit_data_error;
  std::string message;
};

// What a step that may fail gives back: nothing, or the error that ends it.
using PlotProblem = std::optional<PlotError>;

}  // namespace gmimp::plot
