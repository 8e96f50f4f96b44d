/*
 * Splits the bytes of a result file into lines and passes the header, then the data lines, to a
 * sink. Bytes reach take in pieces; it cuts them at line feeds, keeps an unfinished tail in
 * pending_ for the next piece, and gives complete lines to line. finish must follow the last
 * piece, because only it reads a last line that has no line feed. The first failure is stored in
 * problem_, and take and finish then refuse to go on.
 */
#include "results/result_reading.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace gmimp {
namespace {

constexpr std::size_t block_size = std::size_t{8} << 20;

std::string too_long_message() {
  return "more than " + std::to_string(longest_result_line) +
         " characters without a line end: not a gmimp result file";
}

// unique_ptr does not call its deleter for a null pointer, so a failed open never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Binary mode keeps CR and LF as they stand in the file, so the byte counts in HeaderProbe match
// it.
File open_for_reading(const std::filesystem::path& path) {
#ifdef _WIN32
  return File(_wfopen(path.c_str(), L"rb"));
#else
  return File(std::fopen(path.c_str(), "rb"));
#endif
}

// The size of the open file in bytes (0 when it cannot be told), its position left at
// the start; by the C streams, which every build has (the WebAssembly one has no
// std::filesystem operations).
std::uint64_t size_of(std::FILE* file) {
#ifdef _WIN32
  const bool at_end = _fseeki64(file, 0, SEEK_END) == 0;
  const long long size = at_end ? _ftelli64(file) : -1;
#else
  const bool at_end = fseeko(file, 0, SEEK_END) == 0;
  const off_t size = at_end ? ftello(file) : -1;
#endif
  // rewind also clears the stream's error mark, so a failed seek is not taken for a read error
  // later.
  std::rewind(file);
  return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

ReadProblem system_problem(const char* what, std::int64_t after_line = -1) {
  ReadProblem p;
  // Copied first, because the string work below may change errno.
  p.system_error = errno;
  p.message = what;
  if (after_line >= 0) p.message += " after line " + std::to_string(after_line);
  p.message += ": ";
  p.message += std::strerror(p.system_error);
  return p;
}

}  // namespace

std::string ReadProblem::text(std::string_view file_name) const {
  std::string out(file_name);
  if (line > 0) out += ": line " + std::to_string(line);
  return out + ": " + message;
}

// Returns false so that a caller can end with it. The message must not be empty: ok() tests only
// the message, and reading would go on.
bool ResultReader::fail(std::int64_t line, std::string message) {
  problem_.line = line;
  problem_.message = std::move(message);
  return false;
}

bool ResultReader::line(std::string_view text, bool cut_off) {
  ++line_number_;
  // Works for a CR LF pair split between two pieces too: the CR waits at the end of pending_ and
  // is removed here once the LF has come.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (line_number_ == 1) {
    std::string problem = read_header_line(text, header_, cut_off);
    if (!problem.empty()) return fail(1, std::move(problem));
    sink_.on_header(header_);
    return true;
  }
  // record_ is reused for the next data line and its views point into text, so a sink must copy
  // whatever it keeps after on_record returns.
  record_.line_number = line_number_;
  std::string problem = read_data_line(header_.kind, text, record_, cut_off);
  if (!problem.empty()) return fail(line_number_, std::move(problem));
  sink_.on_record(record_);
  return true;
}

// Example of the splitting: the piece "ab\ncd" gives the line "ab" and leaves "cd" in pending_; a
// next piece "ef\n" completes it to "cdef".
bool ResultReader::take(std::string_view bytes) {
  if (!problem_.ok()) return false;
  if (!pending_.empty()) {
    // Complete the line carried over from the last piece.
    const std::size_t end = bytes.find('\n');
    const std::size_t taken = end == std::string_view::npos ? bytes.size() : end;
    pending_.append(bytes.substr(0, taken));
    // The unfinished line is not counted in line_number_ yet, hence the + 1.
    if (pending_.size() > longest_result_line) return fail(line_number_ + 1, too_long_message());
    if (end == std::string_view::npos) return true;
    if (!line(pending_)) return false;
    // Cleared only after line has returned, since the text being read lies in pending_ itself.
    pending_.clear();
    bytes.remove_prefix(end + 1);
  }
  for (;;) {
    const void* found = bytes.empty() ? nullptr : std::memchr(bytes.data(), '\n', bytes.size());
    if (found == nullptr) break;
    const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    if (!line(bytes.substr(0, length))) return false;
    bytes.remove_prefix(length + 1);
  }
  if (bytes.size() > longest_result_line) return fail(line_number_ + 1, too_long_message());
  pending_.assign(bytes);
  return true;
}

bool ResultReader::finish() {
  if (!problem_.ok()) return false;
  // A file that ends with a line feed leaves pending_ empty, so no extra blank line is read.
  if (!pending_.empty() && !line(pending_, true)) return false;
  pending_.clear();
  if (line_number_ == 0) return fail(1, "the file is empty, not a gmimp result file");
  return true;
}

ReadProblem read_result_bytes(std::string_view bytes, RecordSink& sink) {
  ResultReader reader(sink);
  if (reader.take(bytes)) reader.finish();
  return reader.problem();
}

ReadProblem read_result_file(const std::filesystem::path& path, RecordSink& sink,
                             const ReadProgress& progress) {
  const File file = open_for_reading(path);
  if (!file) return system_problem("cannot open");
  const std::uint64_t total = size_of(file.get());
  const std::unique_ptr<char[]> buffer(new char[block_size]);
  ResultReader reader(sink);
  std::uint64_t done = 0;
  for (;;) {
    const std::size_t got = std::fread(buffer.get(), 1, block_size, file.get());
    if (got == 0) {
      // fread gives 0 at the end of the file and on an error alike; ferror tells them apart.
      if (std::ferror(file.get())) return system_problem("read error", reader.lines());
      break;
    }
    done += got;
    if (!reader.take(std::string_view(buffer.get(), got))) return reader.problem();
    if (progress) progress(done, total);
  }
  reader.finish();
  return reader.problem();
}

ReadProblem read_result_header(const std::filesystem::path& path, HeaderProbe& probe) {
  const File file = open_for_reading(path);
  if (!file) return system_problem("cannot open");
  // The header and its line end, or the file's first bytes when they hold no line end.
  std::string head(longest_result_line + 1, '\0');
  // One byte more than the limit is asked for, so a longer run without a line feed is reported as
  // too long and not as a header cut short.
  head.resize(std::fread(head.data(), 1, head.size(), file.get()));
  if (std::ferror(file.get())) return system_problem("read error");
  struct HeaderOnly : RecordSink {
    ResultHeader header;
    void on_header(const ResultHeader& h) override { header = h; }
    void on_record(const ResultRecord&) override {}
  } sink;
  ResultReader reader(sink);
  const std::size_t end = head.find('\n');
  if (end == std::string::npos) {
    if (reader.take(head)) reader.finish();
    probe.header_bytes = head.size();
    probe.line_end_bytes = 0;
  } else {
    // The line feed is passed along, so take reads the header as a complete line and finish is not
    // needed.
    reader.take(std::string_view(head).substr(0, end + 1));
    // Example: 100 characters and CR LF put the line feed at index 101, which gives header_bytes
    // 102 and line_end_bytes 2.
    probe.header_bytes = end + 1;
    probe.line_end_bytes = end > 0 && head[end - 1] == '\r' ? 2 : 1;
  }
  probe.header = sink.header;
  return reader.problem();
}

}  // namespace gmimp
