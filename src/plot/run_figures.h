// The figures of what a call has read, written into its output folder, and the sections
// of the page that show them: for each scenario of each run its spectra and one figure
// per measure, and the specific-sites figure.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plot/command_line.h"
#include "plot/index_page.h"
#include "plot/result_collectors.h"
#include "plot/run_report.h"
#include "plot/staged_output.h"

namespace gmimp::plot {

// The figures of a scenario hold the grid files of one run and these codes.
struct Scenario {
  int run = 0;  // 0: the newest run
  std::string mw, event_type, fault_type;
  auto operator<=>(const Scenario&) const = default;  // NOLINT(modernize-use-nullptr)
};

// What the files gave, ready to draw.
struct Collected {
  std::map<Scenario, std::vector<std::unique_ptr<GridCollector>>> scenarios;
  std::unique_ptr<SitesCollector> sites;
  std::map<int, std::filesystem::file_time_type> run_written;  // the newest file of each run
};

// Writes files into one folder through the call's staged output, never over a file that
// gmimp-plot did not write.
class FigureWriter {
 public:
  FigureWriter(std::filesystem::path folder, StagedOutput& output, RunReport& report);
  // False when a file of another writer has the name (a problem reported, exit_data_error:
  // it is not written), and when the call's output has failed (StagedOutput::failure).
  bool write(const std::string& name, const std::string& content);
  // The file `name` to be written piece by piece; nullptr as write() gives false.
  StagedFile* open(const std::string& name);
  int figures = 0;  // SVG files written
  int tables = 0;   // CSV files written beside them

 private:
  std::filesystem::path folder_;
  StagedOutput& output_;
  RunReport& report_;
};

// The scenario as a caption says it: "Mw 7.0 · event type M · fault type SS".
std::string scenario_text(const Scenario& s);

// Writes every figure and returns the page's sections, the newest run first; remarks
// (measures named otherwise in one scenario, a --measure with no sites drawn) go to
// the report.
std::vector<IndexSection> draw_all(Collected& collected, const PlotOptions& options,
                                   FigureWriter& writer, RunReport& report);

}  // namespace gmimp::plot
