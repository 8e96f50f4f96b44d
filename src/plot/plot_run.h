// One run of gmimp-plot: reads every result file of the folder, writes the figures,
// index.html and (on request) the CSV, and reports on the two given streams.
#pragma once

#include <cstdio>

#include "plot/command_line.h"

namespace gmimp::plot {

// Returns the exit status: exit_success, or the gravest of the problems met. A file
// that is not a result file is reported on `err` (file and line) and left out; the
// other files are still drawn. Progress of large files goes to `err` unless quiet.
int run_plots(const PlotOptions& options, std::FILE* out, std::FILE* err);

// The whole program: parses the arguments (after the program name), runs, and turns
// every PlotError into a message on `err` and an exit status.
int plot_main(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err);

}  // namespace gmimp::plot
