// What the fuzz targets share: a private working directory with the folder input,
// standard input that is empty, writing the input files, and a hard stop on a broken
// expectation.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace gmimp::fuzzing {

// The split of one fuzz input into the control file and the coefficient table.
inline constexpr std::string_view table_marker = "####";

// Writes `bytes` as the whole file `path`.
inline void write_file(const char* path, std::string_view bytes) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// A broken expectation is a finding: stop at once, where the fuzzer reports it.
inline void require(bool condition) {
  if (!condition) __builtin_trap();
}

// The pause after a message reads standard input: give it none, so it never waits.
inline void empty_standard_input() {
  const int null = ::open("/dev/null", O_RDONLY);
  ::dup2(null, STDIN_FILENO);
  ::close(null);
}

// Enters a private working directory holding the folders input and output, at the first
// input (after libFuzzer has read the corpus: give it absolute paths) and removes it
// again at exit.
inline void enter_work_directory() {
  static std::string work;
  if (!work.empty()) return;
  work = (std::filesystem::temp_directory_path() / "gmimp-fuzz-XXXXXX").string();
  if (::mkdtemp(work.data()) == nullptr || ::chdir(work.c_str()) != 0 ||
      ::mkdir("input", 0755) != 0 || ::mkdir("output", 0755) != 0) {
    std::abort();
  }
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
  });
}

}  // namespace gmimp::fuzzing
