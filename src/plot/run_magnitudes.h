// The exact magnitude of the distance-grid files that go into verification tables. A
// grid file's name shows Mw to one decimal only (5.49 and 5.5 both give "5.5"), which
// misses the values near a hinge of the magnitude scaling by up to a few per cent; the
// exact binary32 Mw is in the control file of the run that wrote the file, read here
// with the program's own reader.
//
// A control file tells a file's magnitude when it is the one its run read: records 1 to
// 15 read as the program reads them, and its Mw (as the name edits it), event type,
// fault type and one of its three site classes are those of the file's name, and it was
// written no later than the file (a control file changed after the run may hold another
// Mw with the same first decimal).
#pragma once

#include <filesystem>
#include <map>
#include <vector>

#include "plot/file_survey.h"
#include "plot/plot_error.h"

namespace gmimp::plot {

// The run's control file of a grid file: `control` when given (--control), else
// input/Variables.ctl beside the file's folder (<folder>/../input/Variables.ctl), where
// gmimp reads it.
std::filesystem::path run_control_file(const std::filesystem::path& grid_file,
                                       const std::filesystem::path& control);

// The exact Mw of each grid file of `files` (the files with a scenario), by path; or the
// error (exit_usage_error) that names the first file whose magnitude is not known
// exactly and why. Every control file is read once.
PlotProblem exact_magnitudes(const std::vector<const SurveyedFile*>& files,
                             const std::filesystem::path& control,
                             std::map<std::filesystem::path, float>& magnitudes);

}  // namespace gmimp::plot
