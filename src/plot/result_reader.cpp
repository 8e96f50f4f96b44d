/*
 * Turns the bytes of a result file into one header and a series of checked records for a sink. The
 * bytes, from memory or read in blocks, are cut at line feeds and passed to a LineParser, which
 * chooses the layout from the first line and holds every later line to it. The parser keeps the
 * first problem and ignores all lines after it, so the callers feed it lines and take the outcome
 * from finish(). The header probe uses the same parser on the first bytes of the file, so both
 * ways of reading accept the same headers.
 */
#include "plot/result_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "plot/field_number.h"
#include "plot/plot_files.h"

namespace gmimp::plot {
namespace {

// Longer than any result line with its line end; a longer run of bytes without a line
// feed means the file is not a result file, and is reported before it fills memory.
constexpr std::size_t longest_line = 4096;
// 8 MiB, the most that one read asks for.
constexpr std::size_t block_size = std::size_t{8} << 20;

using layout::measures_per_block;
using layout::values_per_record;
constexpr std::size_t value_width = layout::value_width;
constexpr std::size_t label_width = layout::label_width;

// The fast path of the value fields reads E15.7 at fixed positions.
static_assert(layout::value_width == 15 && layout::value_digits == 7);

std::size_t value_offset(ResultKind kind) {
  return kind == ResultKind::grid ? layout::grid_first_value : layout::sites_first_value;
}

// The text of one leading field of a site record.
std::string_view leading_field(std::string_view line, const layout::LeadingField& field) {
  return line.substr(field.offset, static_cast<std::size_t>(field.width));
}

// Turns the lines of one file into header and records for the sink, until the first
// line that is not a result line: then problem() holds why, and no later line is read.
class LineParser {
 public:
  // The name and the sink are held by view and by reference, so both must outlive the parser.
  LineParser(std::string_view display_name, RecordSink& sink) : name_(display_name), sink_(sink) {}

  // `last_without_end`: the file ends inside this line, before its line feed.
  void line(std::string_view text, bool last_without_end = false) {
    // Lines after a problem are not counted either, so the line number stays at the failing line.
    if (problem_) return;
    ++line_number_;
    cut_off_ = last_without_end;
    // One carriage return is dropped before the length check, so lines ending in LF alone are
    // accepted as well as CR LF.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (line_number_ == 1) {
      header(text);
    } else {
      record(text);
    }
  }

  // The file has ended: returns the first problem met.
  PlotProblem finish() {
    // No line at all means that there were no bytes, because even an unfinished last line is
    // passed to line().
    if (line_number_ == 0) fail(1, "the file is empty, not a gmimp result file");
    return problem_;
  }

  // The first message wins. The parsing code can therefore carry on after a failure and report
  // again without hiding the original cause.
  void fail(std::int64_t line, const std::string& message) {
    if (problem_) return;
    problem_ = PlotError{exit_data_error,
                         std::string(name_) + ": line " + std::to_string(line) + ": " + message};
  }

  bool failed() const { return problem_.has_value(); }

 private:
  void header(std::string_view text) {
    std::size_t expected = 0, first_label = 0;
    if (text.starts_with(layout::grid_header_start)) {
      // The kind is set before the length check because the message about a wrong length names it,
      // and record() later chooses its layout by it.
      header_.kind = ResultKind::grid;
      expected = layout::grid_record_length;
      first_label = layout::grid_first_value;
    } else if (text.starts_with(layout::sites_header_start)) {
      header_.kind = ResultKind::sites;
      expected = layout::sites_header_length;
      first_label = layout::sites_first_label;
    } else {
      return fail(1,
                  "not a gmimp result file: the first line is not a result header (it starts "
                  "neither with \"" +
                      std::string(layout::grid_header_start) + "\" nor with \"" +
                      std::string(layout::sites_header_start) + "\")");
    }
    if (!check_length(text, expected, "header")) return;
    for (int i = 0; i < measures_per_block; ++i) {
      // The three copies of a label are compared as raw fields, so a difference in blanks alone is
      // an error too. Trimming comes afterwards and uses the first copy.
      const std::string_view label = text.substr(first_label + label_width * i, label_width);
      for (int block = 1; block < 3; ++block) {
        const std::size_t at = first_label + label_width * (i + block * measures_per_block);
        if (text.substr(at, label_width) != label) {
          return fail(1, "not a gmimp result header: label " + std::to_string(i + 1) +
                             " differs between the three blocks of labels");
        }
      }
      header_.labels[i] =
          std::string(trim_blanks(i == 0 ? layout::without_byte_order_mark(label) : label));
    }
    sink_.on_header(header_);
  }

  // One record object is reused for all lines, and its text is a view into the caller's buffer. A
  // sink that wants to keep the text after on_record() must copy it.
  void record(std::string_view text) {
    ResultRecord& r = record_;
    r.line_number = line_number_;
    r.line = text;
    std::size_t first_value = 0;
    int first_value_field = 0;
    if (header_.kind == ResultKind::grid) {
      if (!check_length(text, layout::grid_record_length, "data line")) return;
      r.rrup = number(text, 0, value_width, 1);
      r.mw = std::numeric_limits<float>::quiet_NaN();
      first_value = layout::grid_first_value;
      first_value_field = 2;
    } else {
      if (!check_length(text, layout::sites_record_length, "site record")) return;
      r.mw = number(text, layout::sites_mw, 1);
      // The blank belongs to no field, so without this test a shifted line could pass unnoticed
      // here.
      if (text[layout::sites_gap_offset] != ' ') {
        fail(line_number_, "column 7, between the magnitude and the fault type, is not blank");
      }
      r.rrup = number(text, layout::sites_rrup, 4);
      first_value = layout::sites_first_value;
      first_value_field = 5;
    }
    for (int k = 0; k < values_per_record; ++k) {
      // With fields 15 wide, the value at k = 23, the first of the second block, starts 345
      // characters after the first value.
      const std::size_t at = first_value + value_width * k;
      // The fixed-position parse is tried first as the quick way. A field it declines is not yet
      // an error: the general parse decides that, and reports the field by its number, which for k
      // = 0 is 2 in a grid file and 5 in a sites file.
      if (!read_exponent_form(text.substr(at, value_width), r.values[k])) {
        r.values[k] = number(text, at, value_width, first_value_field + k);
      }
    }
    // A line with any bad field is withheld whole, so the sink does not see the NaN that stands in
    // for it.
    if (!failed()) sink_.on_record(r);
  }

  float number(std::string_view text, const layout::LeadingField& at, int field) {
    return number(text, at.offset, static_cast<std::size_t>(at.width), field);
  }

  // The field's number; NaN after a failure, which `fail` keeps.
  float number(std::string_view text, std::size_t offset, std::size_t width, int field) {
    const std::string_view piece = text.substr(offset, width);
    const FieldNumber n = parse_field_number(piece);
    if (!n.ok) {
      fail(line_number_, "field " + std::to_string(field) + " (columns " +
                             std::to_string(offset + 1) + "-" + std::to_string(offset + width) +
                             ") \"" + printable(piece) + "\" is not a number");
      // The caller goes on through the rest of the line with this placeholder; the recorded
      // failure keeps the record from the sink.
      return std::numeric_limits<float>::quiet_NaN();
    }
    return n.value;
  }

  // False, after the failure, when the line is not as long as it must be.
  bool check_length(std::string_view text, std::size_t expected, const char* what) {
    if (text.size() == expected) return true;
    // A short line counts as cut off when the file ended before its line feed. A last line of full
    // length without a line end has already passed above, and one that is too long gets the
    // ordinary length message.
    if (cut_off_ && text.size() < expected) {
      fail(line_number_, "the file is cut short: its last line has " + std::to_string(text.size()) +
                             " of the " + std::to_string(expected) + " characters of a " + what +
                             ", and no line end");
      return false;
    }
    const char* kind = header_.kind == ResultKind::grid ? "a distance-grid result file"
                                                        : "a specific-sites result file";
    fail(line_number_, std::to_string(text.size()) + " characters, but a " + what + " of " + kind +
                           " has " + std::to_string(expected));
    return false;
  }

  // The field as shown in a message: bytes outside printable ASCII as \xNN.
  static std::string printable(std::string_view text) {
    // A tab, byte 9, comes out as \x09. Quotes and backslashes are escaped too, so the quoted
    // field in the message has a clear end and an escape cannot be confused with the file's own
    // text.
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
        out += c;
      } else {
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 15];
      }
    }
    return out;
  }

  std::string_view name_;
  RecordSink& sink_;
  std::int64_t line_number_ = 0;
  bool cut_off_ = false;
  ResultHeader header_;
  ResultRecord record_;
  PlotProblem problem_;
};

// Splits `bytes` at line feeds; returns the bytes of an unfinished last line.
std::string_view split_lines(std::string_view bytes, LineParser& parser, std::int64_t& lines) {
  for (;;) {
    // An empty view may hold a null pointer, which memchr must not be given even for a length of
    // zero.
    const void* found = bytes.empty() ? nullptr : std::memchr(bytes.data(), '\n', bytes.size());
    if (found == nullptr) return bytes;
    const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    parser.line(bytes.substr(0, length));
    // This counts line feeds even after the parser has stopped, so it can run ahead of the
    // parser's own line number.
    ++lines;
    bytes.remove_prefix(length + 1);
  }
}

struct FileCloser {
  // unique_ptr does not call its deleter for a null pointer, so a failed open does not reach
  // fclose.
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::FILE* open_for_reading(const std::filesystem::path& path) {
#ifdef _WIN32
  // Paths are wide strings on Windows, and the wide open keeps names that the narrow code page
  // cannot hold.
  return _wfopen(path.c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

std::string_view rrup_text(ResultKind kind, std::string_view line) {
  return trim_blanks(kind == ResultKind::grid ? line.substr(0, value_width)
                                              : leading_field(line, layout::sites_rrup));
}

std::string_view value_text(ResultKind kind, std::string_view line, int value_index) {
  // The index runs over all three blocks, 0 to 68, with the medians first.
  return trim_blanks(line.substr(value_offset(kind) + value_width * value_index, value_width));
}

std::string_view sites_mw_text(std::string_view line) {
  return trim_blanks(leading_field(line, layout::sites_mw));
}
std::string_view sites_fault_text(std::string_view line) {
  return trim_blanks(leading_field(line, layout::sites_fault_type));
}
std::string_view sites_class_text(std::string_view line) {
  return trim_blanks(leading_field(line, layout::sites_site_class));
}

PlotProblem read_result_bytes(std::string_view bytes, std::string_view display_name,
                              RecordSink& sink) {
  LineParser parser(display_name, sink);
  std::int64_t lines = 0;
  const std::string_view tail = split_lines(bytes, parser, lines);
  // Bytes after the last line feed form a last line without an end. Text that ends in a line feed
  // leaves no tail, so no empty extra line is parsed.
  if (!tail.empty()) parser.line(tail, true);
  return parser.finish();
}

PlotProblem read_result_file(const std::filesystem::path& path, std::string_view display_name,
                             RecordSink& sink, const ReadProgress& progress) {
  const std::unique_ptr<std::FILE, FileCloser> file(open_for_reading(path));
  if (!file) {
    return PlotError{exit_data_error,
                     std::string(display_name) + ": cannot open: " + std::strerror(errno)};
  }
  const std::uint64_t total = files::size_of(path);

  LineParser parser(display_name, sink);
  // There is room for a full block behind the longest tail that may be carried over. This holds
  // because a longer tail ends the loop before the next read.
  const std::unique_ptr<char[]> buffer(new char[block_size + longest_line]);
  std::size_t carried = 0;  // bytes of an unfinished line at the start of the buffer
  std::uint64_t done = 0;
  std::int64_t lines = 0;
  for (;;) {
    const std::size_t got = std::fread(buffer.get() + carried, 1, block_size, file.get());
    // A short read is not taken as the end; the loop reads again until nothing comes, and then
    // tells an error from the end of the file.
    if (got == 0) {
      if (std::ferror(file.get())) {
        return PlotError{exit_data_error, std::string(display_name) + ": read error after line " +
                                              std::to_string(lines) + ": " + std::strerror(errno)};
      }
      break;
    }
    done += got;
    const std::string_view tail =
        split_lines(std::string_view(buffer.get(), carried + got), parser, lines);
    // This must come before the tail is carried over: a tail above the limit would leave too
    // little room for the next block.
    if (tail.size() > longest_line) {
      parser.fail(lines + 1, "more than " + std::to_string(longest_line) +
                                 " characters without a line end: not a gmimp result file");
    }
    if (parser.failed()) return parser.finish();
    // The tail lies in this same buffer and may overlap its new place, hence memmove rather than
    // memcpy.
    std::memmove(buffer.get(), tail.data(), tail.size());
    carried = tail.size();
    if (progress) progress(done, total);
  }
  if (carried > 0) parser.line(std::string_view(buffer.get(), carried), true);
  return parser.finish();
}

PlotProblem read_result_header(const std::filesystem::path& path, std::string_view display_name,
                               HeaderProbe& probe) {
  const std::unique_ptr<std::FILE, FileCloser> file(open_for_reading(path));
  if (!file) {
    return PlotError{exit_data_error,
                     std::string(display_name) + ": cannot open: " + std::strerror(errno)};
  }
  // The header and its line end, or the file's first bytes when they hold no line end.
  std::string head(longest_line + 1, '\0');
  // One byte more than the limit is asked for, so that 4097 bytes without a line feed show an
  // overlong line, while a file of 4096 bytes or fewer goes on to the layout check.
  head.resize(std::fread(head.data(), 1, head.size(), file.get()));
  if (std::ferror(file.get())) {
    return PlotError{exit_data_error,
                     std::string(display_name) + ": read error: " + std::strerror(errno)};
  }
  struct HeaderOnly : RecordSink {
    ResultHeader header;
    void on_header(const ResultHeader& h) override { header = h; }
    void on_record(const ResultRecord&) override {}
  } sink;
  LineParser parser(display_name, sink);
  probe = {};
  const std::size_t end = head.find('\n');
  if (end == std::string::npos) {
    if (head.size() > longest_line) {
      parser.fail(1, "more than " + std::to_string(longest_line) +
                         " characters without a line end: not a gmimp result file");
    }
    // After the failure above this call does nothing, so the message about the missing line end
    // stands.
    parser.line(head, true);
    probe.header_bytes = head.size();
  } else {
    parser.line(std::string_view(head).substr(0, end));
    probe.header_bytes = end + 1;
    // The test for end > 0 guards the look back when the file starts with a line feed.
    probe.line_end_bytes = end > 0 && head[end - 1] == '\r' ? 2 : 1;
  }
  // After a failed check the sink was not called, so the probe gets a default header and the
  // returned problem must be looked at first.
  probe.header = sink.header;
  return parser.finish();
}

}  // namespace gmimp::plot
