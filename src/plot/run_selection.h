// Which result files a call draws: of the folder (or the one file named), those of the
// newest run (of every run with --all) that have a result header, hold data lines and
// are whole, and one specific-sites file at most; and the check, before anything is
// written, that --measure and --unit name measures of those files.
#pragma once

#include <filesystem>
#include <vector>

#include "plot/command_line.h"
#include "plot/file_survey.h"
#include "plot/plot_error.h"
#include "plot/run_report.h"

namespace gmimp::plot {

struct ResultFolder {
  std::filesystem::path folder;  // where the files are
  std::vector<std::filesystem::path> files;
};

// The GMIMPs_*.dat files of the folder in name order, or the one file named, into
// `found`. The error: exit_usage_error when there is no such folder or file,
// exit_data_error when the folder cannot be listed or holds no result file.
PlotProblem find_result_files(const PlotOptions& options, ResultFolder& found);

// The files surveyed, with `not_drawn` set for those that are incomplete and for every
// specific-sites file after the first that is drawn.
std::vector<SurveyedFile> select_files(const ResultFolder& found, const PlotOptions& options);

// True when the file is drawn: it has a header, nothing keeps it from being drawn, and
// it is of the newest run or --all asks for every run.
bool to_draw(const SurveyedFile& file, const PlotOptions& options);

// An error (exit_usage_error) when --measure names no measure of the specific-sites
// file to draw, or a --unit applies to no label of the files to draw.
PlotProblem check_choices(const std::vector<SurveyedFile>& files, const PlotOptions& options);

// Tells the report the files not drawn and the older results with their times.
void report_selection(const std::vector<SurveyedFile>& files, const PlotOptions& options,
                      RunReport& report);

}  // namespace gmimp::plot
