// Reading a whole result file: its bytes split into lines, in pieces of any size, each
// line read by result_lines.h and handed to a sink, with the checks that tell a result
// file from anything else (an empty file, a line too long to be one, a file cut short).
// The bytes come from memory or from a file read in large blocks, so files of any size
// use little memory. Problems are returned as values; nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "results/result_lines.h"

namespace gmimp {

// Receives the lines of one file in order: the header once, then every data line.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void on_header(const ResultHeader& header) = 0;
  virtual void on_record(const ResultRecord& record) = 0;
};

// What ended a reading early; ok() when nothing did.
struct ReadProblem {
  std::int64_t line = 0;  // the line (1 is the header); 0 when not at a line
  int system_error = 0;   // errno when the file could not be opened or read
  std::string message;    // e.g. "field 3 (columns 31-45) \"  0.1x\" is not a number"
  bool ok() const { return message.empty(); }
  // "<file name>: line 12: <message>", or "<file name>: <message>" when not at a line.
  std::string text(std::string_view file_name) const;
};

// Longer than any result line with its line end: a longer run of bytes without a line
// feed means the bytes are not a result file, and is reported before it fills memory.
inline constexpr std::size_t longest_result_line = 4096;

// Splits the bytes of one file into lines (LF or CR LF) and reads them into a sink.
class ResultReader {
 public:
  explicit ResultReader(RecordSink& sink) : sink_(sink) {}

  // Takes the next bytes of the file. False once a problem has been found (the sink
  // then has every line before it).
  bool take(std::string_view bytes);
  // The file ends: reads an unfinished last line, and refuses an empty file.
  bool finish();

  const ReadProblem& problem() const { return problem_; }
  std::int64_t lines() const { return line_number_; }

 private:
  bool line(std::string_view text, bool cut_off = false);
  bool fail(std::int64_t line, std::string message);

  RecordSink& sink_;
  std::int64_t line_number_ = 0;
  ResultHeader header_;
  ResultRecord record_;
  std::string pending_;  // an unfinished line carried to the next piece
  ReadProblem problem_;
};

// The bytes of a whole file in memory.
ReadProblem read_result_bytes(std::string_view bytes, RecordSink& sink);

// Called after each block read with the bytes read so far and the file's size.
using ReadProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The result file at `path`, read in blocks of a few megabytes.
ReadProblem read_result_file(const std::filesystem::path& path, RecordSink& sink,
                             const ReadProgress& progress = {});

// The header line of the result file at `path`, read without the rest of the file, and
// how many bytes it takes with its line end.
struct HeaderProbe {
  ResultHeader header;
  std::uint64_t header_bytes = 0;  // up to and with the line feed
  int line_end_bytes = 0;          // 2 for CR LF, 1 for LF, 0 when the file ends in the header
};
ReadProblem read_result_header(const std::filesystem::path& path, HeaderProbe& probe);

}  // namespace gmimp
