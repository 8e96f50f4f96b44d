// The folders and files gmimp-plot looks at, makes and removes, as plain questions and
// answers: std::filesystem where the C++ library has it (plot_files.cpp), the POSIX calls
// where it has not (plot_files_wasi.cpp, WebAssembly). Files are read and written with
// the C streams, which every build has.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gmimp::plot::files {

enum class Kind { none, regular, folder, other };

// What is at `path`, links followed; a link itself is `other` for own_kind_of.
Kind kind_of(const std::filesystem::path& path);
Kind own_kind_of(const std::filesystem::path& path);

// The entries of the folder (without . and ..), and "" in `error`; when it cannot be
// listed, the system's reason there.
std::vector<std::filesystem::path> folder_entries(const std::filesystem::path& folder,
                                                  std::string& error);

// Size in bytes and time of the last write; 0 and the clock's zero when unknown.
std::uint64_t size_of(const std::filesystem::path& file);
std::filesystem::file_time_type written_at(const std::filesystem::path& file);

// The folder a place is in, "." for a bare name.
inline std::filesystem::path folder_of(const std::filesystem::path& place) {
  std::filesystem::path folder = place.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Makes the folder and those above it; false with the system's reason when it cannot.
bool make_folders(const std::filesystem::path& folder, std::string& error);

// Removes the file (true when it is gone, also when it was not there); false with the
// reason when it cannot.
bool remove_file(const std::filesystem::path& file, std::string& error);

// Removes the folder when it is empty; false with the reason when it cannot.
bool remove_empty_folder(const std::filesystem::path& folder, std::string& error);

// Cuts the file to `size` bytes; false with the reason when it cannot.
bool cut_file(const std::filesystem::path& file, std::uint64_t size, std::string& error);

// Renames the file `from` to `to`, replacing a file there, in one step where the system
// has one (a host of the WebAssembly build without renaming gets a copy, then `from`
// removed); false with the reason when it cannot.
bool rename_file(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& error);

// The name of the current folder itself ("demo" for /home/u/demo), "" when unknown.
std::string current_folder_name();

// std::fopen of a path of any characters (on Windows through its wide name).
inline std::FILE* open_file(const std::filesystem::path& file, const char* mode) {
#ifdef _WIN32
  std::wstring wide_mode;
  for (const char* c = mode; *c != '\0'; ++c) wide_mode += static_cast<wchar_t>(*c);
  return _wfopen(file.c_str(), wide_mode.c_str());
#else
  return std::fopen(file.c_str(), mode);
#endif
}

// Up to `count` bytes of the file from `offset` on; fewer at its end, none when it
// cannot be read.
inline std::string file_bytes(const std::filesystem::path& file, std::uint64_t offset,
                              std::size_t count) {
  std::FILE* stream = open_file(file, "rb");
#ifdef _WIN32
  const auto seek = [stream](std::uint64_t at) {
    return _fseeki64(stream, static_cast<long long>(at), SEEK_SET) == 0;
  };
#else
  const auto seek = [stream](std::uint64_t at) {
    return fseeko(stream, static_cast<off_t>(at), SEEK_SET) == 0;
  };
#endif
  if (stream == nullptr) return "";
  std::string bytes(count, '\0');
  const std::size_t got = seek(offset) ? std::fread(bytes.data(), 1, count, stream) : 0;
  std::fclose(stream);
  bytes.resize(got);
  return bytes;
}

// Writes `bytes` as the whole content of `file`, which is created or replaced; false
// with the system's reason when it cannot be written whole.
inline bool write_whole_file(const std::filesystem::path& file, std::string_view bytes,
                             std::string& error) {
  std::FILE* stream = open_file(file, "wb");
  if (stream == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  if (std::fclose(stream) != 0 || !written) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace gmimp::plot::files
