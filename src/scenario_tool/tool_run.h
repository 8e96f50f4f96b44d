// gmimp-scenario's commands, from a command line to the file or text they write.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace gmimp::scenario_tool {

// Exit statuses.
inline constexpr int exit_success = 0;
inline constexpr int exit_file_error = 1;   // a file that cannot be read or written
inline constexpr int exit_input_error = 2;  // a command line or an input that cannot be followed

// Where a command writes: `out` takes, unchanged, what it writes without an --out file
// (and the help), and says whether all of it was written; `err` takes a problem's line.
struct ToolStreams {
  std::function<bool(std::string_view)> out;
  std::function<void(std::string_view)> err;
};

// The console's standard output and error, whose bytes no platform translates (a CSV or
// a control file written to standard output keeps its line ends on Windows too).
ToolStreams console_streams();

// Runs the command line (the arguments after the program name); what it writes goes to
// its --out file or to `streams.out`, a problem to `streams.err` in one line.
int tool_main(const std::vector<std::string_view>& args, const ToolStreams& streams);

}  // namespace gmimp::scenario_tool
