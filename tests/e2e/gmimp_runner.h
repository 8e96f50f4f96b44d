// Runs the real gmimp binary in a temporary working directory, for end-to-end tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gmimp::testing {

struct RunResult {
  int exit_status = -1;  // -1 when the process did not exit normally
  std::string out;       // standard output, bytes as written
  std::string err;       // standard error
};

// A fresh working directory, removed again at the end of the test.
class WorkDir {
 public:
  WorkDir();
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` to the file `relative` (folders made as needed).
  void write(std::string_view relative, std::string_view bytes) const;
  // The bytes of the file `relative`.
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;

  // Runs gmimp here with `input` on standard input (through a pipe, closed after it).
  RunResult run(std::string_view input = "\n") const;

 private:
  std::filesystem::path path_;
};

// The console lines of a run, as they must appear: one blank, the text, CR LF.
std::string console(std::string_view text);

// The title, the banner and (when `output_existed`) nothing between them on POSIX
// where the folder is new.
std::string opening_lines();
std::string closing_lines();
inline constexpr std::string_view pause_prompt =
    "GMIMP Pause - Enter command<CR> or <CR> to continue.\n";

}  // namespace gmimp::testing
