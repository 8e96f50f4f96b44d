// gmimp-plot --verification PREFIX: the values of the distance-grid files drawn, written
// as the verification tables of plot/verification_layout.h, one pair of files per fault
// type and event type (and one more for the lines outside the model's range, such as a
// last grid distance of 200.0001 km): one row per file and line, rup_mag the file's exact
// Mw (from its run's control file, plot/run_magnitudes.h), dist_rrup as the file writes
// it, site_siteclass the one-byte code of the file's site class, result_type, damping
// (5), then a column per measure. MEAN holds the medians as written; TOTAL_STDDEV
// ln(median_plus_sigma / median) of the written values, to 5 decimals.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/file_name.h"
#include "plot/plot_error.h"
#include "plot/staged_output.h"
#include "plot/verification_layout.h"
#include "results/result_reading.h"

namespace gmimp::plot {

class VerificationTables : public RecordSink {
 public:
  // The files go into the call's staged output, at close().
  VerificationTables(StagedOutput& output, std::filesystem::path prefix);

  // Starts the rows of a grid file of this scenario at its exact magnitude; the rows of
  // the file are dropped again by discard_file when it turns out not to be a result file.
  void begin_file(std::string_view file_name, const GridScenario& scenario, float Mw);
  void discard_file();

  void on_header(const ResultHeader& header) override;
  void on_record(const ResultRecord& record) override;

  // Writes every pair; returns the first problem: another program's file at the place of
  // a pair (exit_usage_error), a file that could not be written (exit_data_error, the
  // staged output's failure; nothing more is written then), or a grid file whose labels
  // differ from the first file's, whose rows are left out (exit_data_error).
  PlotProblem close();

  // The pairs written by close().
  const std::vector<VerificationPair>& written() const { return written_; }

 private:
  void commit_file();
  StagedOutput& output_;
  std::filesystem::path prefix_;
  std::optional<MeasureLabels> labels_;  // of the first file: the tables' columns
  std::optional<VerificationWriter> writer_;
  std::string file_name_;
  GridScenario scenario_;
  float Mw_ = 0;
  std::string leading_;    // rup_mag and its comma
  bool file_fits_ = true;  // its labels are the tables' columns
  // A line's rows; outside_range at a distance outside the model's range of application.
  struct Row {
    std::string mean, stddev;
    bool outside_range;
  };
  std::vector<Row> rows_;  // the current file's
  std::vector<VerificationPair> written_;
  PlotProblem problem_;
};

}  // namespace gmimp::plot
