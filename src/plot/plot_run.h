// One run of gmimp-plot: finds the result files of a folder, decides which to draw
// (the newest run's, or all with --all; never a file without data lines or cut short),
// checks the command line and the places to write against them, writes the figures,
// index.html and (on request) the CSV and verification tables through the call's
// staged output, and only then puts them in place, replacing its own earlier output;
// it reports on the two given streams.
#pragma once

#include <cstdio>

#include "plot/command_line.h"

namespace gmimp::plot {

// Returns the exit status: exit_success when every file that was to be drawn was;
// exit_data_error when a file was not (it could not be read, is no result file, holds
// no data line or is cut short: named on `err` and on the page, the others still drawn).
// Ends with its message on `err`, every earlier file as it was, when there is no result
// folder or file (exit_usage_error) or no result file in the folder (exit_data_error),
// when --measure or --unit names no measure of the files or a place to write holds a
// page, CSV or verification table that gmimp-plot did not write (exit_usage_error), or
// when an output folder cannot be made or a file cannot be written (exit_data_error).
// Progress of large files goes to `err` unless quiet.
int run_plots(const PlotOptions& options, std::FILE* out, std::FILE* err);

// The whole program: parses the arguments (after the program name) and runs; a command
// line that cannot be followed is a message on `err` and exit_usage_error.
int plot_main(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err);

}  // namespace gmimp::plot
