#include "plot/tidy_csv.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "plot/plot_error.h"

namespace gmimp::plot {
namespace {
constexpr std::size_t flush_size = std::size_t{4} << 20;

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  const std::wstring wide_mode(mode, mode + std::strlen(mode));
  return _wfopen(path.c_str(), wide_mode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}
}  // namespace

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

TidyCsv::TidyCsv(const std::filesystem::path& path) : path_(path) {
  file_ = open_file(path, "wb");
  if (file_ == nullptr) fail("cannot create");
  buffer_.reserve(flush_size + 4096);
  buffer_ += csv_header;
  file_start_ = buffer_.size();
}

TidyCsv::~TidyCsv() {
  if (file_ != nullptr) std::fclose(file_);
}

void TidyCsv::fail(const char* what) const {
  throw PlotError(exit_data_error, path_.string() + ": " + what + ": " + std::strerror(errno));
}

void TidyCsv::flush() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) fail("cannot write");
  written_ += buffer_.size();
  buffer_.clear();
}

void TidyCsv::begin_file(std::string_view file_name, const GridScenario& scenario) {
  file_start_ = written_ + buffer_.size();
  file_field_.clear();
  append_csv_field(file_field_, file_name);
  file_field_ += ',';
  grid_prefix_ = file_field_;
  for (const std::string* piece :
       {&scenario.mw, &scenario.event_type, &scenario.fault_type, &scenario.site_class}) {
    append_csv_field(grid_prefix_, *piece);
    grid_prefix_ += ',';
  }
}

void TidyCsv::discard_file() {
  const std::uint64_t keep = file_start_;
  if (keep >= written_) {
    buffer_.resize(static_cast<std::size_t>(keep - written_));
    return;
  }
  // Rows already on disk: cut the file back and carry on writing at its new end.
  buffer_.clear();
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) fail("cannot write");
  std::error_code error;
  std::filesystem::resize_file(path_, keep, error);
  if (error) {
    errno = error.value();
    fail("cannot cut back");
  }
  file_ = open_file(path_, "ab");
  if (file_ == nullptr) fail("cannot reopen");
  written_ = keep;
}

void TidyCsv::on_header(const ResultHeader& header) {
  kind_ = header.kind;
  for (int i = 0; i < layout::measures_per_block; ++i) {
    labels_[i].clear();
    append_csv_field(labels_[i], header.labels[i]);
    labels_[i] += ',';
  }
}

void TidyCsv::on_record(const ResultRecord& record) {
  const std::string_view line = record.line;
  std::string row_start;
  std::string_view prefix = grid_prefix_;
  if (kind_ == ResultKind::sites) {
    row_start = file_field_;
    append_csv_field(row_start, sites_mw_text(line));
    row_start += ",,";
    append_csv_field(row_start, sites_fault_text(line));
    row_start += ',';
    append_csv_field(row_start, sites_class_text(line));
    row_start += ',';
    prefix = row_start;
  }
  const std::string_view rrup = rrup_text(kind_, line);
  for (int i = 0; i < layout::measures_per_block; ++i) {
    buffer_ += prefix;
    buffer_ += rrup;
    buffer_ += ',';
    buffer_ += labels_[i];
    buffer_ += value_text(kind_, line, i);
    buffer_ += ',';
    buffer_ += value_text(kind_, line, i + layout::measures_per_block);
    buffer_ += ',';
    buffer_ += value_text(kind_, line, i + 2 * layout::measures_per_block);
    buffer_ += '\n';
  }
  if (buffer_.size() >= flush_size) flush();
}

void TidyCsv::close() {
  if (file_ == nullptr) return;
  flush();
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) fail("cannot write");
}

}  // namespace gmimp::plot
