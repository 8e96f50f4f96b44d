// The file-system questions of gmimp-plot through the POSIX calls of wasi-libc: the
// WebAssembly build, whose C++ library has no std::filesystem operations.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "plot/plot_files.h"

namespace gmimp::plot::files {
namespace fs = std::filesystem;
namespace {

// A link seen through lstat is neither regular nor a folder, so it becomes `other`, as in the
// std::filesystem build.
Kind kind_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return Kind::regular;
  if (S_ISDIR(mode)) return Kind::folder;
  return Kind::other;
}

// The bytes of `from` written to `to`, for a host without renaming.
bool copy_file(const fs::path& from, const fs::path& to, std::string& error) {
  std::FILE* in = open_file(from, "rb");
  // The target is opened only once the source is open, since "wb" would empty an existing target
  // for nothing.
  std::FILE* out = in == nullptr ? nullptr : open_file(to, "wb");
  bool copied = out != nullptr;
  if (copied) {
    std::vector<char> buffer(std::size_t{1} << 16);
    // `copied` is tested before the next read, so the loop stops at the first short write.
    for (std::size_t got = 0;
         copied && (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
      copied = std::fwrite(buffer.data(), 1, got, out) == got;
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart.
    copied = copied && std::ferror(in) == 0;
  }
  // The reason is taken before the streams are closed, because fclose may change errno.
  if (!copied) error = std::strerror(errno);
  // Closing flushes the last buffered bytes, so a write can still fail here. Its reason is stored
  // only if no earlier one was.
  if (out != nullptr && std::fclose(out) != 0 && copied) {
    error = std::strerror(errno);
    copied = false;
  }
  if (in != nullptr) std::fclose(in);
  return copied;
}

}  // namespace

Kind kind_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? kind_of_mode(info.st_mode) : Kind::none;
}

Kind own_kind_of(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? kind_of_mode(info.st_mode) : Kind::none;
}

std::vector<fs::path> folder_entries(const fs::path& folder, std::string& error) {
  std::vector<fs::path> entries;
  error.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    error = std::strerror(errno);
    return entries;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Entries carry the folder in front, as those of directory_iterator do, so callers can open
    // them directly.
    if (name != "." && name != "..") entries.push_back(folder / name);
  }
  ::closedir(dir);
  return entries;
}

std::uint64_t size_of(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

fs::file_time_type written_at(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return {};
  // Seconds and nanoseconds are joined into one duration since the Unix epoch, which from_sys then
  // converts to the epoch of file_clock.
  const auto since_epoch =
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
  return std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::nanoseconds>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch)));
}

bool make_folders(const fs::path& folder, std::string& error) {
  fs::path made;
  // Folders are made from the top down: for "out/figs" first "out", then "out/figs". EEXIST is
  // passed over because the upper parts usually exist already, the root of an absolute path among
  // them.
  for (const fs::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0777) != 0 && errno != EEXIST) {
      error = std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool remove_file(const fs::path& file, std::string& error) {
  // ENOENT counts as success, so both builds agree that a missing file is a removed one.
  if (::unlink(file.c_str()) == 0 || errno == ENOENT) return true;
  error = std::strerror(errno);
  return false;
}

bool remove_empty_folder(const fs::path& folder, std::string& error) {
  // The type is checked without following links, and rmdir itself refuses a folder that still has
  // entries.
  if (own_kind_of(folder) == Kind::folder && ::rmdir(folder.c_str()) == 0) return true;
  error = own_kind_of(folder) == Kind::folder ? std::strerror(errno) : "not a folder";
  return false;
}

bool rename_file(const fs::path& from, const fs::path& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  // Only these two codes mean that the host has no renaming. Any other failure is reported as it
  // is, without trying a copy.
  if (errno != ENOSYS && errno != ENOTSUP) {
    error = std::strerror(errno);
    return false;
  }
  // `from` is removed only after a complete copy, so a failed copy leaves it in place. If the
  // removal fails, both files remain and the result is false.
  return copy_file(from, to, error) && remove_file(from, error);
}

bool cut_file(const fs::path& file, std::uint64_t size, std::string& error) {
  if (::truncate(file.c_str(), static_cast<off_t>(size)) == 0) return true;
  error = std::strerror(errno);
  return false;
}

std::string current_folder_name() {
  char buffer[4096];
  // getcwd also fails when the path and its closing zero do not fit the buffer, and the name is
  // then "" as for any unknown folder.
  if (::getcwd(buffer, sizeof buffer) == nullptr) return "";
  return fs::path(buffer).filename().string();
}

}  // namespace gmimp::plot::files
