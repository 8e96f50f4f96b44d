// gmimp-plot --verification PREFIX: the values of the distance-grid files drawn, written
// as PREFIX_MEAN.csv and PREFIX_TOTAL_STDDEV.csv in the layout of hazard engines'
// verification tables (docs/verification.md): one row per file and line, rup_mag from the
// file's name, dist_rrup, site_site_class, rup_fault_type, rup_event_type, result_type,
// damping (5), then a column per measure. MEAN holds the medians as written; TOTAL_STDDEV
// ln(median_plus_sigma / median) of the written values, to 5 decimals.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "plot/file_name.h"
#include "plot/plot_error.h"
#include "results/result_reading.h"

namespace gmimp::plot {

class VerificationTables : public RecordSink {
 public:
  // Creates both files; problem() says when either cannot be.
  explicit VerificationTables(const std::filesystem::path& prefix);
  ~VerificationTables() override;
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
    std::FILE* file = nullptr;
    std::string rows;           // since the last flush
    std::size_t file_rows = 0;  // where the current file's rows start in `rows`
  };
  void write_out(Table& table);
  void fail(const Table& table, const char* what);
  std::string prefix_;  // the scenario's leading fields
  GridScenario scenario_;
  bool header_written_ = false;
  Table mean_, stddev_;
  PlotProblem problem_;
};

}  // namespace gmimp::plot
