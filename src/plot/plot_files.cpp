// The file-system questions of gmimp-plot through std::filesystem.
#include "plot/plot_files.h"

namespace gmimp::plot::files {
namespace fs = std::filesystem;
namespace {

Kind kind_of_status(const fs::file_status& status) {
  if (fs::is_regular_file(status)) return Kind::regular;
  if (fs::is_directory(status)) return Kind::folder;
  // A link that was not followed, a device or a file of unknown type is `other`; `none` covers
  // both a missing file and a status that could not be read.
  return fs::exists(status) ? Kind::other : Kind::none;
}

}  // namespace

Kind kind_of(const fs::path& path) {
  std::error_code ec;
  return kind_of_status(fs::status(path, ec));
}

Kind own_kind_of(const fs::path& path) {
  std::error_code ec;
  return kind_of_status(fs::symlink_status(path, ec));
}

std::vector<fs::path> folder_entries(const fs::path& folder, std::string& error) {
  std::vector<fs::path> entries;
  std::error_code ec;
  // If the folder cannot be opened, the iterator starts at its end and the loop is skipped,
  // leaving the reason in ec.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    entries.push_back(entry.path());
  }
  error = ec ? ec.message() : "";
  return entries;
}

std::uint64_t size_of(const fs::path& file) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  // On failure file_size gives the largest value of its type, not 0, so ec has to decide.
  return ec ? 0 : size;
}

fs::file_time_type written_at(const fs::path& file) {
  std::error_code ec;
  const fs::file_time_type written = fs::last_write_time(file, ec);
  return ec ? fs::file_time_type{} : written;
}

bool make_folders(const fs::path& folder, std::string& error) {
  std::error_code ec;
  // The return value is also false when the folder already exists, so only ec tells a failure.
  fs::create_directories(folder, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  return true;
}

bool remove_file(const fs::path& file, std::string& error) {
  std::error_code ec;
  // For a missing file this returns false with ec clear, which counts as success here.
  fs::remove(file, ec);
  if (!ec) return true;
  error = ec.message();
  return false;
}

bool remove_empty_folder(const fs::path& folder, std::string& error) {
  std::error_code ec;
  // fs::remove would also take a file or a link, so the type is checked first, without following
  // links. A folder with entries makes fs::remove fail and set ec.
  if (fs::is_directory(fs::symlink_status(folder, ec)) && fs::remove(folder, ec)) return true;
  error = ec ? ec.message() : "not an empty folder";
  return false;
}

bool rename_file(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  error = ec.message();
  return false;
}

bool cut_file(const fs::path& file, std::uint64_t size, std::string& error) {
  std::error_code ec;
  // resize_file can also lengthen a file, filling it with zeros, so `size` must not exceed the
  // present size for this to be a cut.
  fs::resize_file(file, size, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  return true;
}

std::string current_folder_name() {
  std::error_code ec;
  return fs::weakly_canonical(fs::current_path(ec), ec).filename().string();
}

}  // namespace gmimp::plot::files
