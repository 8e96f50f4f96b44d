/*
 * Turns parsed result records into CSV rows and collects them in one buffer, which goes to the
 * staged file in large blocks. Text that repeats is quoted once and reused: begin_file builds the
 * leading columns of a grid file, on_header the columns of each measure, and on_record joins them
 * with the record's own fields. So begin_file must come first, then on_header, then the records.
 * Offsets count written and buffered bytes together, which lets discard_file take back a file's
 * rows wherever they are. After a failure problem_ stays set and records are ignored.
 */
#include "plot/tidy_csv.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "plot/label_period.h"

namespace gmimp::plot {
namespace {
constexpr std::size_t flush_size = std::size_t{4} << 20;

// Needs digits on both sides of a single point, after an optional minus: "7", ".5" and "7." are
// refused.
bool is_decimal(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  if (point == 0 || point == std::string_view::npos || point + 1 == text.size()) return false;
  return text.find_first_not_of("0123456789.") == std::string_view::npos &&
         text.find('.', point + 1) == std::string_view::npos;
}

constexpr double ln_10 = 2.302585092994045684;

// "0.dddddddE+XX", the form of nearly every value field trimmed: its seven digits as an
// integer and the power of ten of the text's value over that integer.
bool positive_exponent_form(std::string_view t, std::uint32_t& digits, int& exponent) {
  // Unsigned, so a character below '0' wraps to a huge number and the one test "> 9" refuses it
  // too.
  const auto digit = [&](std::size_t i) { return static_cast<unsigned>(t[i] - '0'); };
  if (t.size() != 13 || t[0] != '0' || t[1] != '.' || t[9] != 'E' ||
      (t[10] != '+' && t[10] != '-') || digit(11) > 9 || digit(12) > 9) {
    return false;
  }
  digits = 0;
  for (std::size_t i = 2; i < 9; ++i) {
    if (digit(i) > 9) return false;
    digits = digits * 10 + digit(i);
  }
  const int e = static_cast<int>(digit(11) * 10 + digit(12));
  // The seven decimals became an integer, hence the 7: "0.1234567E+02" gives 1234567 and -5, that
  // is 12.34567.
  exponent = (t[10] == '-' ? -e : e) - 7;
  return true;
}

// Appends a finite `value` (|value| < 1e12) with five decimals, rounded half away from
// zero; by integers, since a formatted conversion with a precision costs more than all
// the rest of a CSV row.
void append_five_decimals(std::string& out, double value) {
  const long long scaled = std::llround(value * 1e5);
  const unsigned long long magnitude = scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled)
                                                  : static_cast<unsigned long long>(scaled);
  // The sign comes from the rounded integer, so -0.000001 gives "0.00000" without a minus.
  if (scaled < 0) out += '-';
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude / 100000).ptr;
  out.append(digits, end);
  out += '.';
  unsigned long long fraction = magnitude % 100000;
  char five[5];
  // Filled from the last place so that leading zeros stay: a fraction of 1234 gives "01234".
  for (int i = 4; i >= 0; --i, fraction /= 10) five[i] = static_cast<char>('0' + fraction % 10);
  out.append(five, 5);
}

// The value of a field's text, NaN when it is not a number. (strtod: the C library's
// conversion, correctly rounded; the program sets no locale, so the point is '.'.)
double field_value(std::string_view text) {
  // strtod would skip a leading space and accept a plus sign, so both are refused beforehand.
  if (text.empty() || text[0] == ' ' || text[0] == '+') return NAN;
  const std::string terminated(text);
  char* end = nullptr;
  const double value = std::strtod(terminated.c_str(), &end);
  // The whole text must be consumed; "1.5x" is not a number.
  return end == terminated.c_str() + terminated.size() ? value : NAN;
}

std::string period_text(std::string_view label) {
  if (is_peak_acceleration(label)) return "";
  const std::optional<double> period = label_period(label);
  if (!period) return "";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, *period);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string_view magnitude_text(std::string_view mw) {
  if (!is_decimal(mw)) return mw;
  // Stops one digit after the point: "6.50" becomes "6.5" and "7.00" becomes "7.0". The result is
  // a view into the caller's text.
  const std::size_t point = mw.find('.');
  while (mw.size() > point + 2 && mw.back() == '0') mw.remove_suffix(1);
  return mw;
}

void append_sigma_ln(std::string& out, std::string_view median, std::string_view upper) {
  double ln_ratio = NAN;
  std::uint32_t m = 0, u = 0;
  int m_exponent = 0, u_exponent = 0;
  if (positive_exponent_form(median, m, m_exponent) &&
      positive_exponent_form(upper, u, u_exponent)) {
    // The digits as integers: the ratio is exact to a rounding, whatever the exponents.
    if (m > 0 && u > 0) {
      // For 0.5000000E+00 and 0.1000000E+01 the digits give ln 0.2 = -1.609438 and the exponents,
      // -7 and -6, add 2.302585; the sum 0.693147 is written as 0.69315.
      ln_ratio = std::log(static_cast<double>(u) / m) + (u_exponent - m_exponent) * ln_10;
    }
  } else {
    const double mv = field_value(median), uv = field_value(upper);
    if (std::isfinite(mv) && std::isfinite(uv) && mv > 0 && uv > 0) ln_ratio = std::log(uv / mv);
  }
  if (std::isnan(ln_ratio)) return;
  append_five_decimals(out, ln_ratio);
}

std::string sigma_ln_text(std::string_view median, std::string_view upper) {
  std::string text;
  append_sigma_ln(text, median, upper);
  return text;
}

void append_csv_field(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(field);
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

TidyCsv::TidyCsv(StagedOutput& output, const std::filesystem::path& path,
                 std::vector<UnitChoice> units)
    : output_(output), units_(std::move(units)) {
  file_ = output.open(path, problem_);
  if (file_ == nullptr) return;
  buffer_.reserve(flush_size + 4096);
  buffer_ += csv_header;
  file_start_ = buffer_.size();
}

void TidyCsv::flush() {
  if (buffer_.empty() || file_ == nullptr) return;
  if (!file_->write(buffer_)) problem_ = output_.failure();
  buffer_.clear();
}

void TidyCsv::begin_file(std::string_view file_name, const GridScenario& scenario) {
  // The offset the next row will have in the finished file, counting bytes still in the buffer.
  file_start_ = written() + buffer_.size();
  file_field_.clear();
  append_csv_field(file_field_, file_name);
  file_field_ += ',';
  grid_prefix_ = file_field_ + ',';  // no site number
  append_csv_field(grid_prefix_, magnitude_text(scenario.mw));
  for (const std::string* piece :
       {&scenario.event_type, &scenario.fault_type, &scenario.site_class}) {
    grid_prefix_ += ',';
    append_csv_field(grid_prefix_, *piece);
  }
  grid_prefix_ += ',';
}

void TidyCsv::discard_file() {
  if (file_ == nullptr) return;
  const std::uint64_t keep = file_start_;
  // The file's rows are all still in the buffer: with 1000 bytes written and a start of 1200, the
  // first 200 buffered bytes belong to earlier files and stay. With a start of 900, everything
  // buffered is this file's and can go.
  if (keep >= written()) {
    buffer_.resize(static_cast<std::size_t>(keep - written()));
    return;
  }
  // Rows already in the file: cut it back and carry on writing at its new end.
  buffer_.clear();
  if (!file_->cut_back(keep)) problem_ = output_.failure();
}

void TidyCsv::on_header(const ResultHeader& header) {
  kind_ = header.kind;
  for (int i = 0; i < layout::measures_per_block; ++i) {
    std::string& fields = measure_fields_[i];
    fields.clear();
    append_csv_field(fields, header.labels[i]);
    fields += ',';
    fields += period_text(header.labels[i]);
    fields += ',';
    append_csv_field(fields, unit_of(header.labels[i], units_));
    fields += ',';
  }
}

void TidyCsv::on_record(const ResultRecord& record) {
  if (problem_) return;  // nothing more is written
  constexpr int n = layout::measures_per_block;
  const std::string_view line = record.line;
  std::string_view prefix = grid_prefix_;
  if (kind_ == ResultKind::sites) {
    row_start_ = file_field_;
    row_start_ += std::to_string(record.line_number - 1);
    row_start_ += ',';
    append_csv_field(row_start_, magnitude_text(sites_mw_text(line)));
    row_start_ += ",,";
    append_csv_field(row_start_, record.fault_type);
    row_start_ += ',';
    append_csv_field(row_start_, record.site_class);
    row_start_ += ',';
    // Taken only once row_start_ is complete, since appending may move its storage and leave the
    // view dangling.
    prefix = row_start_;
  }
  const std::string_view rrup = rrup_text(kind_, line);
  for (int i = 0; i < n; ++i) {
    const std::string_view median = value_text(kind_, line, i);
    // A record holds three blocks of n values: medians, then minus sigma at i + n, then plus sigma
    // at i + 2n.
    const std::string_view upper = value_text(kind_, line, i + 2 * n);
    buffer_ += prefix;
    buffer_ += rrup;
    buffer_ += ',';
    buffer_ += measure_fields_[i];
    buffer_ += median;
    buffer_ += ',';
    buffer_ += value_text(kind_, line, i + n);
    buffer_ += ',';
    buffer_ += upper;
    buffer_ += ',';
    append_sigma_ln(buffer_, median, upper);
    buffer_ += '\n';
  }
  // Tested after a whole record, so the buffer may pass flush_size by one record's rows; the
  // constructor reserves some room for that.
  if (buffer_.size() >= flush_size) flush();
}

PlotProblem TidyCsv::close() {
  flush();
  if (file_ != nullptr && !file_->close()) problem_ = output_.failure();
  // The StagedOutput owns the file; dropping the pointer makes a second close harmless.
  file_ = nullptr;
  return problem_;
}

}  // namespace gmimp::plot
