/*
 * Parses a result file into ResultLines by feeding one line at a time to ResultParser. The header
 * line decides the kind of file, and with it the length and columns that the later lines must
 * have. Both entry points split their bytes with take_lines and pass a last line without a line
 * end to the parser as well; one has the whole file in memory, the other carries the unfinished
 * tail from block to block. finish comes last, since it moves the result out.
 */
#include "python/result_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>

namespace gmimp::python {
namespace {

namespace L = layout;

// Removes blanks only, not tabs; the result is a view into `text`, empty when there is nothing but
// blanks.
std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

[[noreturn]] void format_error(std::size_t line_number, const std::string& what) {
  throw ResultFormatError("line " + std::to_string(line_number) + ": " + what);
}

// The field of `width` columns at `offset`: its number, or NaN for asterisks.
float field_number(std::string_view line, std::size_t offset, int width, std::size_t line_number) {
  const std::string_view text = trim_blanks(line.substr(offset, static_cast<std::size_t>(width)));
  // The test for empty text is needed because find_first_not_of returns npos for it too; a blank
  // field must reach the error below, not become NaN.
  if (!text.empty() && text.find_first_not_of('*') == std::string_view::npos) return NAN;
  float value = 0.0f;
  // from_chars ignores the locale and skips no leading blanks, hence the trimming first.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field must be consumed, so "1.5x" is refused. The message counts columns from 1:
  // offset 15 with width 15 reads "columns 16 to 30".
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    format_error(line_number, "columns " + std::to_string(offset + 1) + " to " +
                                  std::to_string(offset + static_cast<std::size_t>(width)) +
                                  " hold '" + std::string(text) + "', not a number");
  }
  return value;
}

class ResultParser {
 public:
  void take_line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Counted before parsing, so that errors name the current line.
    ++line_number_;
    if (line_number_ == 1) {
      take_header(line);
    } else {
      take_record(line);
    }
  }

  ResultLines finish() {
    if (line_number_ == 0) format_error(1, "the file is empty, not a gmimp result file");
    return std::move(result_);
  }

  void expect_lines(std::size_t bytes) {
    const std::size_t per_line =
        (result_.kind == ResultKind::grid ? L::grid_record_length : L::sites_record_length) + 2;
    const std::size_t lines = bytes / per_line;
    result_.Rrup.reserve(lines);
    result_.values.reserve(lines * L::values_per_record);
  }

 private:
  void take_header(std::string_view line) {
    std::size_t first_label = 0;
    // Start and length must both match. A grid header is as long as its records and its labels
    // begin at the first value column; a sites header has a length and a label offset of its own.
    if (line.starts_with(L::grid_header_start) && line.size() == L::grid_record_length) {
      result_.kind = ResultKind::grid;
      first_label = L::grid_first_value;
    } else if (line.starts_with(L::sites_header_start) && line.size() == L::sites_header_length) {
      result_.kind = ResultKind::sites;
      first_label = L::sites_first_label;
    } else {
      format_error(1, "not the header of a gmimp distance-grid or specific-sites file");
    }
    for (std::size_t i = 0; i < result_.labels.size(); ++i) {
      const std::string_view field =
          line.substr(first_label + i * L::label_width, static_cast<std::size_t>(L::label_width));
      // The mark is removed before trimming, since trim_blanks would stop at it.
      result_.labels[i] =
          std::string(trim_blanks(i == 0 ? L::without_byte_order_mark(field) : field));
    }
  }

  void take_record(std::string_view line) {
    const bool grid = result_.kind == ResultKind::grid;
    const std::size_t length = grid ? L::grid_record_length : L::sites_record_length;
    // The exact length is what lets the field offsets below be used without further bounds checks.
    if (line.size() != length) {
      format_error(line_number_, std::to_string(line.size()) + " characters where a " +
                                     (grid ? "distance-grid" : "specific-sites") + " record has " +
                                     std::to_string(length));
    }
    std::size_t first_value = L::grid_first_value;
    if (grid) {
      result_.Rrup.push_back(field_number(line, 0, L::value_width, line_number_));
    } else {
      result_.Mw.push_back(field_number(line, L::sites_mw.offset, L::sites_mw.width, line_number_));
      result_.fault_type.emplace_back(trim_blanks(line.substr(
          L::sites_fault_type.offset, static_cast<std::size_t>(L::sites_fault_type.width))));
      result_.site_class.emplace_back(trim_blanks(line.substr(
          L::sites_site_class.offset, static_cast<std::size_t>(L::sites_site_class.width))));
      result_.Rrup.push_back(
          field_number(line, L::sites_rrup.offset, L::sites_rrup.width, line_number_));
      first_value = L::sites_first_value;
    }
    for (int k = 0; k < L::values_per_record; ++k) {
      const std::size_t offset = first_value + static_cast<std::size_t>(k) * L::value_width;
      // Values are stored flat: value k of data line i, both from 0, lands at i *
      // values_per_record + k.
      result_.values.push_back(field_number(line, offset, L::value_width, line_number_));
    }
    ++result_.lines;
  }

  ResultLines result_;
  std::size_t line_number_ = 0;
};

// Hands the complete lines of `bytes` to the parser and returns the bytes of the
// unfinished line at the end.
std::string_view take_lines(std::string_view bytes, ResultParser& parser) {
  // For "ab\ncd" the parser gets "ab" and "cd" is returned, as a view into the caller's bytes.
  for (std::size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n')) {
    parser.take_line(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  return bytes;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

ResultLines parse_result_bytes(std::string_view bytes) {
  ResultParser parser;
  const std::string_view rest = take_lines(bytes, parser);
  // A file cut inside a line normally fails here, on the record length.
  if (!rest.empty()) parser.take_line(rest);
  return parser.finish();
}

ResultLines read_result_file(const std::string& path) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::system_error(errno, std::generic_category(), path);
  std::fseek(file.get(), 0, SEEK_END);
  // Used for the reservation only; ftell gives -1 where there is no position, which the test size
  // > 0 below skips.
  const long size = std::ftell(file.get());
  std::fseek(file.get(), 0, SEEK_SET);

  constexpr std::size_t block = std::size_t{8} << 20;
  ResultParser parser;
  std::string pending;  // an unfinished line, then the next block
  bool sized = false;
  for (;;) {
    const std::size_t kept = pending.size();
    pending.resize(kept + block);
    const std::size_t got = std::fread(pending.data() + kept, 1, block, file.get());
    pending.resize(kept + got);
    // A short read is not taken as the end; a read of zero bytes is, unless ferror reports a
    // failure.
    if (got == 0) {
      if (std::ferror(file.get())) throw std::system_error(errno, std::generic_category(), path);
      break;
    }
    const std::string_view rest = take_lines(pending, parser);
    // A rest shorter than pending means a line was completed, so the header has been parsed and
    // the kind is known.
    if (!sized && size > 0 && rest.size() < pending.size()) {
      parser.expect_lines(static_cast<std::size_t>(size));
      sized = true;
    }
    // `rest` is a view of pending's tail, so its size alone decides what to erase: with 100 bytes
    // pending and 30 left over, the first 70 go.
    pending.erase(0, pending.size() - rest.size());
  }
  if (!pending.empty()) parser.take_line(pending);
  return parser.finish();
}

}  // namespace gmimp::python
