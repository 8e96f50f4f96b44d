// Reads gmimp's result files, header and data lines, checking each line against its
// fixed layout, and hands every line to a sink as parsed numbers plus its own text.
// Reading streams the file in large blocks, so files of any size use little memory.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "plot/field_text.h"
#include "plot/plot_error.h"

namespace gmimp::plot {

enum class ResultKind { grid, sites };

// The header line: which kind of file it opens and the 23 measure labels, trimmed.
struct ResultHeader {
  ResultKind kind = ResultKind::grid;
  MeasureLabels labels;
};

// One data line. `values` holds the 23 medians, then the 23 lower and the 23 upper
// one-sigma bounds (NaN for a field of asterisks). `mw` is NaN in grid files.
struct ResultRecord {
  std::int64_t line_number = 0;  // 1 is the header
  std::string_view line;         // the line's characters, without its line end
  float rrup = 0;
  float mw = 0;
  std::array<float, layout::values_per_record> values{};
};

// The trimmed text of fields of a data line of the given kind, exactly as written.
// REQUIRES: `line` passed the layout checks (it came in a ResultRecord).
std::string_view rrup_text(ResultKind kind, std::string_view line);
std::string_view value_text(ResultKind kind, std::string_view line, int value_index);
std::string_view sites_mw_text(std::string_view line);
std::string_view sites_fault_text(std::string_view line);
std::string_view sites_class_text(std::string_view line);

// Receives the lines of one file in order: the header once, then every data line.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void on_header(const ResultHeader& header) = 0;
  virtual void on_record(const ResultRecord& record) = 0;
};

// Called after each block read with the bytes read so far and the file's size.
using ReadProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Reads the result file at `path` into `sink`. `display_name` names the file in
// messages. The error (exit_data_error) names the file and the line when the file cannot
// be read, a line does not have the layout of a result file, or the file is cut short
// (it ends inside a line that is shorter than its layout); the sink has every line
// before it.
PlotProblem read_result_file(const std::filesystem::path& path, std::string_view display_name,
                             RecordSink& sink, const ReadProgress& progress = {});

// The header line of the result file at `path`, read without the rest of the file,
// and how many bytes it takes with its line end, into `probe`. Fails as
// read_result_file does.
struct HeaderProbe {
  ResultHeader header;
  std::uint64_t header_bytes = 0;  // up to and with the line feed
  int line_end_bytes = 0;          // 2 for CR LF, 1 for LF, 0 when the file ends in the header
};
PlotProblem read_result_header(const std::filesystem::path& path, std::string_view display_name,
                               HeaderProbe& probe);

// The same as read_result_file for the bytes of a file held in memory.
PlotProblem read_result_bytes(std::string_view bytes, std::string_view display_name,
                              RecordSink& sink);

}  // namespace gmimp::plot
