// gmimp-scenario's commands, from a command line to the file or text they write.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

namespace gmimp::scenario_tool {

// Exit statuses.
inline constexpr int exit_success = 0;
inline constexpr int exit_file_error = 1;   // a file that cannot be read or written
inline constexpr int exit_input_error = 2;  // a command line or an input that cannot be followed

// Runs the command line (the arguments after the program name); what it writes goes to
// its --out file or to `out`, a problem to `err` in one line.
int tool_main(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err);

}  // namespace gmimp::scenario_tool
