// The tidy CSV of result files: one row per file, data line and measure, with the
// fields' own text (trimmed) so that no digit is lost or invented:
//   file,mw,event_type,fault_type,site_class,rrup,measure,median,median_minus_sigma,median_plus_sigma
// Grid files take mw and the codes from their name; the specific-sites file takes them
// from each record and has no event type. Fields holding a comma, quote or line break
// are quoted as usual for CSV. Lines end with LF.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "plot/file_name.h"
#include "plot/result_reader.h"

namespace gmimp::plot {

inline constexpr std::string_view csv_header =
    "file,mw,event_type,fault_type,site_class,rrup,measure,median,median_minus_sigma,"
    "median_plus_sigma\n";

// Appends one CSV field, quoted when it holds a comma, a quote, CR or LF.
void append_csv_field(std::string& out, std::string_view field);

// Writes the rows of the files fed to it, in a buffer written out in large blocks.
// The rows of a file that turns out not to be a result file are taken back.
class TidyCsv : public RecordSink {
 public:
  // Creates the file (and writes the column header). Throws PlotError when it cannot.
  explicit TidyCsv(const std::filesystem::path& path);
  ~TidyCsv() override;
  TidyCsv(const TidyCsv&) = delete;
  TidyCsv& operator=(const TidyCsv&) = delete;

  // Starts the rows of one file; `scenario` is the scenario of a grid file's name
  // (unused for the specific-sites file).
  void begin_file(std::string_view file_name, const GridScenario& scenario);
  // Drops every row written since begin_file.
  void discard_file();

  void on_header(const ResultHeader& header) override;
  void on_record(const ResultRecord& record) override;

  // Writes out what is buffered and closes the file. Throws PlotError when it cannot.
  void close();

 private:
  void flush();
  [[noreturn]] void fail(const char* what) const;

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  std::uint64_t written_ = 0;     // bytes handed to the file
  std::uint64_t file_start_ = 0;  // offset of the current file's first row
  std::string file_field_;        // the quoted file name and its comma
  std::string grid_prefix_;       // file,mw,event,fault,site_class, of a grid file
  std::string labels_[layout::measures_per_block];  // quoted labels with their comma
  ResultKind kind_ = ResultKind::grid;
};

}  // namespace gmimp::plot
