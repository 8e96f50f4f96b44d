// The command line of gmimp-plot: options, the result folder, help and version texts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/measure_units.h"

namespace gmimp::plot {

struct PlotOptions {
  std::filesystem::path input = "output";         // a result folder, or one result file
  std::vector<std::filesystem::path> more_files;  // with --compare: further result files
  std::filesystem::path out;                      // empty: <result folder>/plots
  bool csv = false;
  std::string measure;                 // empty: the first measure
  std::vector<UnitChoice> units;       // in the order given
  bool all = false;                    // also draw the files of older runs
  bool quiet = false;                  // no progress messages
  bool compare = false;                // every scenario on shared axes instead
  double epsilon = 0;                  // > 0: also the band of median x e^(+/- epsilon sigma)
  std::vector<double> periods;         // the spectra at these periods (s); empty: the table's
  std::filesystem::path verification;  // non-empty: the prefix of the verification tables
  std::filesystem::path control;       // non-empty: the run's control file, for verification
};

enum class CommandAction { run, help, version };

struct CommandLine {
  CommandAction action = CommandAction::run;
  PlotOptions options;
  std::string usage_error;  // why it cannot be followed (exit_usage_error); "" when it can
};

// Reads the arguments after the program name. Sets usage_error for an unknown option, a
// missing or malformed option value, or more than one folder or file (several result
// files may be named with --compare).
// What can only be checked against the result files (the labels that --measure and
// --unit name) is checked before anything is drawn (see plot_run.h).
CommandLine parse_command_line(const std::vector<std::string_view>& args);

// A --periods value: periods in seconds separated by commas ("0.1,0.25,1"), or FROM:TO:N
// for N periods spaced evenly in log from FROM to TO; nothing when it is neither, or a
// period is not above 0.
std::optional<std::vector<double>> parse_periods(std::string_view text);

std::string help_text();
std::string version_text();

}  // namespace gmimp::plot
