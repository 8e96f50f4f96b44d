// The command line of gmimp, read in one place: its options and the folders to run in,
// handed down to each run as RunSettings. Pure text: nothing here looks at a file, so a
// command line that cannot be followed ends the program before any file is touched.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gmimp {

struct CommandLine {
  enum class Action { run, help, version, usage_error };
  Action action = Action::run;
  std::string control_file;          // --control FILE as given; empty: input/Variables.ctl
  bool pause = true;                 // false after --no-pause
  bool strict = false;               // true after --strict
  std::vector<std::string> folders;  // DIR...; none: the current directory
  std::string error;                 // for usage_error: what cannot be followed
};

// Reads the arguments after the program's name. An unknown option, an option without
// its value, a value given to an option that takes none, or --control given twice make
// a usage_error. After "--" every argument is a folder.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

// The texts of --help and --version, and of a usage error on standard error; each line
// ends with LF.
std::string_view help_text();
std::string version_text();
std::string usage_error_text(std::string_view error);

// The exit status of a command line that cannot be followed.
inline constexpr int usage_error_status = 2;

}  // namespace gmimp
