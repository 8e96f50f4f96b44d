// The one way gmimp-plot reports a problem: an exception that carries the message for
// standard error and the exit status the program ends with.
#pragma once

#include <stdexcept>
#include <string>

namespace gmimp::plot {

// Exit statuses of gmimp-plot.
inline constexpr int exit_success = 0;
inline constexpr int exit_data_error = 1;   // a file that cannot be read or is no result file
inline constexpr int exit_usage_error = 2;  // a command line that cannot be followed

// A problem that ends the processing of one file or, for usage errors, the program.
// what() is the whole message without the program name, e.g.
// "GMIMPs_6.5-M-SS-I.dat: line 12: field 3 (columns 31-45) \"  0.1x\" is not a number".
class PlotError : public std::runtime_error {
 public:
  PlotError(int exit_status, const std::string& message)
      : std::runtime_error(message), exit_status_(exit_status) {}
  int exit_status() const { return exit_status_; }

 private:
  int exit_status_;
};

}  // namespace gmimp::plot
