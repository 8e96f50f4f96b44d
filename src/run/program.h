// The program as its command line starts it: the options, then one run in each folder
// named (or in the current directory), one after the other.
#pragma once

#include <span>
#include <string_view>

namespace gmimp {

// Follows the command line `arguments` (those after the program's name) and returns the
// exit status: 0 after --help and --version, which print their text and touch nothing;
// 2 after a usage error on standard error, before any file is touched; otherwise the
// status of the run, or after several folders the first that is not 0. A folder that
// cannot be entered ends its run with a failure report (29 when it does not exist) and
// the next folder is run.
int run_command_line(std::span<const std::string_view> arguments);

}  // namespace gmimp
