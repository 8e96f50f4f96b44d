// The tidy CSV of result files: one row per file, data line and measure, with the
// fields' own text (trimmed) so that no digit is lost or invented (see csv_header).
// site: the site's number in the specific-sites file, empty for grid files.
// mw: grid files take it from their name (one decimal), the specific-sites file from each
//   record (two decimals); both are written with zeros after the first decimal dropped.
// event_type: from a grid file's name; empty for sites, whose file does not hold it.
// period_s: the period read from the label; empty for labels without one (PGA, PGV).
// unit: as chosen with --unit; empty when none was.
// sigma_ln: ln(median_plus_sigma / median) of the written values, to 5 decimals; empty
//   when either is not a positive finite number.
// Fields holding a comma, quote or line break are quoted as usual for CSV. Lines end with LF.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <vector>

#include "plot/file_name.h"
#include "plot/measure_units.h"
#include "plot/plot_error.h"
#include "plot/staged_output.h"
#include "results/result_reading.h"

namespace gmimp::plot {

inline constexpr std::string_view csv_header =
    "file,site,mw,event_type,fault_type,site_class,rrup,measure,period_s,unit,median,"
    "median_minus_sigma,median_plus_sigma,sigma_ln\n";

// The header of the CSV of earlier versions, which had fewer columns.
inline constexpr std::string_view earlier_csv_header =
    "file,mw,event_type,fault_type,site_class,rrup,measure,median,median_minus_sigma,"
    "median_plus_sigma\n";

// The magnitude as the CSV writes it: a decimal loses its zeros after the first decimal
// ("7.00" and "7.0" give "7.0", "6.50" gives "6.5"); any other text stays as it is.
std::string_view magnitude_text(std::string_view mw);

// Appends ln(upper / median) of two value fields' trimmed texts, with 5 decimals;
// nothing when either is not a positive finite number.
void append_sigma_ln(std::string& out, std::string_view median, std::string_view upper);
std::string sigma_ln_text(std::string_view median, std::string_view upper);

// Appends one CSV field, quoted when it holds a comma, a quote, CR or LF.
void append_csv_field(std::string& out, std::string_view field);

// Writes the rows of the files fed to it, in a buffer written out in large blocks.
// The rows of a file that turns out not to be a result file are taken back.
class TidyCsv : public RecordSink {
 public:
  // Begins the file at `path` in the call's staged output (and writes the column header);
  // problem() says when it may not or cannot be. `units` give the unit column.
  TidyCsv(StagedOutput& output, const std::filesystem::path& path,
          std::vector<UnitChoice> units = {});
  ~TidyCsv() override = default;
  TidyCsv(const TidyCsv&) = delete;
  TidyCsv& operator=(const TidyCsv&) = delete;

  // Starts the rows of one file; `scenario` is the scenario of a grid file's name
  // (unused for the specific-sites file).
  void begin_file(std::string_view file_name, const GridScenario& scenario);
  // Drops every row written since begin_file.
  void discard_file();

  void on_header(const ResultHeader& header) override;
  void on_record(const ResultRecord& record) override;

  // Writes out what is buffered and closes the file; returns problem().
  PlotProblem close();

  // Why the file may not be written (exit_usage_error), or the first write that failed
  // (exit_data_error); from then on nothing more is written.
  const PlotProblem& problem() const { return problem_; }

 private:
  void flush();
  std::uint64_t written() const { return file_ == nullptr ? 0 : file_->size(); }

  StagedOutput& output_;
  StagedFile* file_ = nullptr;
  std::string buffer_;
  std::uint64_t file_start_ = 0;  // offset of the current file's first row
  std::vector<UnitChoice> units_;
  std::string file_field_;   // the quoted file name and its comma
  std::string grid_prefix_;  // file,site,mw,event,fault,site_class, of a grid file
  std::string row_start_;    // the same for the current site record
  std::string measure_fields_[layout::measures_per_block];  // measure,period_s,unit,
  ResultKind kind_ = ResultKind::grid;
  PlotProblem problem_;
};

}  // namespace gmimp::plot
