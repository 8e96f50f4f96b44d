// gmimp-plot --verification PREFIX: the values of the distance-grid files drawn, written
// as PREFIX_MEAN.csv and PREFIX_TOTAL_STDDEV.csv in the layout of hazard engines'
// verification tables (docs/verification.md): one row per file and line, rup_mag from the
// file's name, dist_rrup, site_site_class, rup_fault_type, rup_event_type, result_type,
// damping (5), then a column per measure. MEAN holds the medians as written; TOTAL_STDDEV
// ln(median_plus_sigma / median) of the written values, to 5 decimals.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "plot/file_name.h"
#include "plot/plot_error.h"
#include "plot/staged_output.h"
#include "results/result_reading.h"

namespace gmimp::plot {

class VerificationTables : public RecordSink {
 public:
  // Begins both files in the call's staged output; problem() says when either may not
  // or cannot be.
  VerificationTables(StagedOutput& output, const std::filesystem::path& prefix);
  ~VerificationTables() override = default;
  VerificationTables(const VerificationTables&) = delete;
  VerificationTables& operator=(const VerificationTables&) = delete;

  // Starts the rows of a grid file of this scenario; the rows of the file are dropped
  // again by discard_file when it turns out not to be a result file.
  void begin_file(const GridScenario& scenario);
  void discard_file();

  void on_header(const ResultHeader& header) override;
  void on_record(const ResultRecord& record) override;

  // Writes everything out and closes both; returns problem().
  PlotProblem close();

  // The first write that failed (exit_data_error); from then on nothing more is written.
  const PlotProblem& problem() const { return problem_; }

 private:
  struct Table {
    std::filesystem::path path;
    StagedFile* file = nullptr;
    std::string rows;           // since the last flush
    std::size_t file_rows = 0;  // where the current file's rows start in `rows`
  };
  void write_out(Table& table);
  void fail();
  StagedOutput& output_;
  std::string prefix_;  // the scenario's leading fields
  GridScenario scenario_;
  bool header_written_ = false;
  Table mean_, stddev_;
  PlotProblem problem_;
};

}  // namespace gmimp::plot
