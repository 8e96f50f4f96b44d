// The command line of gmimp-plot: options, the result folder, help and version texts.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gmimp::plot {

struct PlotOptions {
  std::filesystem::path input = "output";  // a result folder, or one result file
  std::filesystem::path out;               // empty: <result folder>/plots
  bool csv = false;
  std::string measure;  // empty: the first measure
  bool quiet = false;   // no progress messages
};

enum class CommandAction { run, help, version };

struct CommandLine {
  CommandAction action = CommandAction::run;
  PlotOptions options;
};

// Reads the arguments after the program name. Throws PlotError (exit_usage_error) for
// an unknown option, a missing option value or more than one folder.
CommandLine parse_command_line(const std::vector<std::string_view>& args);

std::string help_text();
std::string version_text();

}  // namespace gmimp::plot
