// The command line of gmimp-plot: options, the result folder, help and version texts.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "plot/measure_units.h"

namespace gmimp::plot {

struct PlotOptions {
  std::filesystem::path input = "output";  // a result folder, or one result file
  std::filesystem::path out;               // empty: <result folder>/plots
  bool csv = false;
  std::string measure;            // empty: the first measure
  std::vector<UnitChoice> units;  // in the order given
  bool all = false;               // also draw the files of older runs
  bool quiet = false;             // no progress messages
};

enum class CommandAction { run, help, version };

struct CommandLine {
  CommandAction action = CommandAction::run;
  PlotOptions options;
  std::string usage_error;  // why it cannot be followed (exit_usage_error); "" when it can
};

// Reads the arguments after the program name. Sets usage_error for an unknown option, a
// missing or malformed option value or more than one folder.
// What can only be checked against the result files (the labels that --measure and
// --unit name) is checked before anything is drawn (see plot_run.h).
CommandLine parse_command_line(const std::vector<std::string_view>& args);

std::string help_text();
std::string version_text();

}  // namespace gmimp::plot
