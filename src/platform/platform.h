// The operating system, as the rest of the program sees it. This is the one place with
// platform code: platform_posix.cpp with platform_posix_files.cpp, platform_windows.cpp,
// and platform_wasi.cpp (WebAssembly, with platform_posix_files.cpp) implement it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace gmimp::platform {

// An open file; `value` is a POSIX descriptor or a Windows HANDLE.
struct FileHandle {
  std::intptr_t value = -1;
  bool valid() const { return value != -1; }
};

// Why a file could not be opened, as the open-failure table groups the conditions.
enum class OpenError {
  none,
  not_found,      // the file or a folder of its path does not exist
  access_denied,  // also for reading only, or write-protected
  no_device,      // invalid drive or unit
  already_exists,
  bad_name,  // invalid name, bad path, name too long
  other,     // too many open files and everything else
};

struct OpenResult {
  FileHandle handle;
  bool read_only = false;  // read-write was refused; the file is open for reading only
  bool created = false;    // nothing was at the path: this open made the file
  OpenError error = OpenError::none;
};

// Opens `path` for reading and writing, creating it empty when missing (unless
// `create_missing` is false: then a missing file is not_found); falls back to reading
// only when read-write is refused because the file or medium is read-only or held by
// another program. Never truncates.
OpenResult open_read_write(const std::string& path, bool create_missing = true);

// Whether two open files are one and the same file: the same path, or names that the
// system takes for one (a link, letters in another case where names ignore it).
bool same_file(FileHandle a, FileHandle b);

// Cuts a file on disk to nothing, keeping it open (devices and pipes are left alone).
// Returns false on refusal.
bool cut_to_empty(FileHandle file);

// Removes the file at `path` (a link itself, not what it names). Returns false when it
// cannot be removed.
bool remove_file(const std::string& path);

// Makes the folder `path` the current directory of the process, and so of the commands
// it runs. Returns none, or why the folder cannot be entered (not_found also for a path
// that is not a folder).
OpenError change_directory(const std::string& path);

// `path` resolved against the current directory, with the system's separators, for
// failure reports.
std::string full_path(const std::string& path);

// Whether the file system takes the names `a` and `b` (two paths relative to the same
// folder, in the same form) for one file: the same bytes, and on Windows, whose file
// systems ignore case, also names that differ in case only, as the system compares them.
bool same_file_name(std::string_view a, std::string_view b);

// The bytes of a whole file as read: the first `size` of `data`, which holds `capacity`.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::size_t capacity = 0;

  std::string_view view() const { return {data.get(), size}; }

  // Room for `more` bytes after the first `size`, in a larger buffer (the bytes moved to
  // it) when this one has less; the room is not initialised.
  char* room(std::size_t more) {
    if (capacity - size < more) {
      const std::size_t larger = std::max(size + more, 2 * capacity);
      auto moved = std::make_unique_for_overwrite<char[]>(larger);
      if (size > 0) std::memcpy(moved.get(), data.get(), size);
      data = std::move(moved);
      capacity = larger;
    }
    return data.get() + size;
  }
};

// Reads the whole file from its start into `bytes`. Returns false when the system refuses
// the read. A long file on disk may be read in parts on several threads, each into
// memory not touched before, so that the system copies and maps the parts at once.
bool read_whole_file(FileHandle file, FileBytes& bytes);

// Writes all `size` bytes at the current position. Returns false on any refusal: also
// for a write beyond the process's file-size limit, which ends no process (see
// refuse_writes_beyond_size_limit).
bool write_all(FileHandle file, const char* bytes, std::size_t size);

// From now on a write that would make a file larger than the process's file-size limit
// (POSIX RLIMIT_FSIZE, as `ulimit -f` sets it) is refused like a write to a full disk,
// instead of ending the process by a signal (SIGXFSZ). Commands run through the command
// interpreter start with the system's default again. Nothing to do on other systems.
void refuse_writes_beyond_size_limit();

// Cuts the file at the current write position. Returns false on refusal.
bool cut_at_position(FileHandle file);

void close_file(FileHandle file);

// Console streams. Bytes are written unchanged (no newline translation). Returns whether
// every byte was written.
bool write_standard_output(std::string_view bytes);
bool write_standard_error(std::string_view bytes);

// Reads the next byte of standard input, unchanged. Returns false at its end, or when
// it cannot be read.
bool read_standard_input_byte(char& byte);

// Runs `command` through the system's command interpreter, sharing the console, and
// waits for it. Returns its exit status, or -1 when it cannot be started. A system
// without one (WASI) says so on standard error and returns -1.
int run_command(std::string_view command);

// The number of processor cores this process may run on (at least 1).
unsigned available_cores();

// Tells the system that the freshly allocated, not yet touched block [begin, begin+size)
// is about to be filled at once, so that it may back it with large pages: a long array
// then costs a few page faults instead of one per 4 KiB. A hint only; does nothing for
// blocks under a few MiB or where the system offers no such hint.
void advise_large_block(void* begin, std::size_t size);

// Makes the folder `output` in the current directory, done when it returns, and goes on
// whatever happens: through the command interpreter ("mkdir output", "md output"), whose
// complaint when the folder exists already shows on the console; on a system without
// one (WASI) by the system call, and then nothing is shown.
void make_output_folder();

}  // namespace gmimp::platform
