// Arguments read from files: an argument "@FILE" stands for the lines of FILE, each line
// one argument as it stands (a CR at its end left out). So an argument may hold any
// text but a line end (blanks, a leading "--", a NUL), and a command of thousands of
// sites is not bound by the length of a console's command line. The lines of a file are
// not read as @FILE again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gmimp::scenario_tool {

struct ExpandedArguments {
  std::vector<std::string> files;      // the contents of the @FILEs, which `args` views
  std::vector<std::string_view> args;  // the arguments, each @FILE replaced by its lines
  std::string problem;                 // a file that cannot be read; empty when none
};

// The arguments `args` with each @FILE replaced by its lines. ("@" alone is an argument.)
ExpandedArguments expand_argument_files(const std::vector<std::string_view>& args);

// How reading a whole file went.
enum class FileRead { read, not_opened, not_read };

// The bytes of the file `path`, appended to `bytes`.
FileRead read_whole_file(const std::string& path, std::string& bytes);

// The lines of `text`, each without its LF and a CR at its end; a last line without an LF
// is a line too, and nothing after a last LF is one.
std::vector<std::string_view> argument_lines(std::string_view text);

}  // namespace gmimp::scenario_tool
