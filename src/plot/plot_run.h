// One run of gmimp-plot: finds the result files of a folder, decides which to draw
// (the newest run's, or all with --all; never a file without data lines or cut short),
// checks the command line against them, clears its own earlier output, then writes the
// figures, index.html and (on request) the CSV, and reports on the two given streams.
#pragma once

#include <cstdio>

#include "plot/command_line.h"

namespace gmimp::plot {

// Returns the exit status: exit_success when every file that was to be drawn was;
// exit_data_error when a file was not (it could not be read, is no result file, holds
// no data line or is cut short: named on `err` and on the page, the others still drawn).
// Ends before anything is written, with its message on `err`, when there is no result
// folder or file (exit_usage_error) or no result file in the folder (exit_data_error),
// when --measure or --unit names no measure of the files or the output folder holds a
// page or CSV that gmimp-plot did not write (exit_usage_error), or when the output
// folder or the CSV cannot be made (exit_data_error). Progress of large files goes to
// `err` unless quiet.
int run_plots(const PlotOptions& options, std::FILE* out, std::FILE* err);

// The whole program: parses the arguments (after the program name) and runs; a command
// line that cannot be followed is a message on `err` and exit_usage_error.
int plot_main(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err);

}  // namespace gmimp::plot
