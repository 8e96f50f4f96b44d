// Runs the real gmimp binary in a temporary working directory, for end-to-end tests.
//
// The program started is the native build, the Windows build gmimp.exe through a
// launcher such as Wine, or the WASI build gmimp.wasm through web/run_wasi.mjs (the web
// suite); the same tests run against all three. The build chooses the default;
// the environment variables GMIMP_TEST_EXECUTABLE (the program) and GMIMP_TEST_LAUNCHER
// (a program that starts it, e.g. "wine") override it. With a launcher, WINEDEBUG is -all
// for the program unless it is set already, and the wine suite of the build (label wine)
// puts WINEPREFIX on the prefix its fixture made.
//
// What the command interpreter prints itself (its complaint when `output` exists, the
// output of a command typed at the pause) is worded differently by sh and by cmd: tests
// check the program's own bytes exactly and the interpreter only through its effects
// (files and folders made, e.g. by "mkdir name", which both understand) or echo_output.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gmimp::testing {

struct RunResult {
  int exit_status = -1;  // -1 when the process did not exit normally
  std::string out;       // standard output, bytes as written
  std::string err;       // standard error
};

// A fresh working directory, removed again at the end of the test.
// How to start the program, beyond the defaults of WorkDir::run.
struct RunOptions {
  // A command that starts the program with its arguments, such as {"taskset", "-c", "0"}.
  std::vector<std::string> prefix = {};
  // Standard input closed instead of a pipe.
  bool close_standard_input = false;
  // The program's command line after its name.
  std::vector<std::string> arguments = {};
};

// The prefix that runs the program as an unprivileged user (nobody) when the tests run
// as root, where permission bits would not bind; empty otherwise.
std::vector<std::string> unprivileged_prefix();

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
  RunResult run(const RunOptions& options, std::string_view input = "\n") const;

  // The names of the files and folders below this folder ("input", "input/Variables.ctl",
  // ...), sorted, the runner's own files left out.
  std::vector<std::string> tree() const;

  // Lets every user create and remove files in this folder (for unprivileged runs).
  void open_to_everyone() const;

 private:
  std::filesystem::path path_;
};

// True when the program under test is the Windows build.
bool windows_build();

// True when the program is started by a launcher (Wine, Node, QEMU), a program of its own
// between the test and the program under test.
bool launched();

// True when it is the WASI build gmimp.wasm, started by a launcher that runs it under
// Node (web/run_wasi.mjs). It has no command interpreter: a line typed at the pause is
// not run, and says so on standard error.
bool wasi_build();

// The full path that failure reports show for the file `relative` (with '/' between its
// parts) in `dir`: "/tmp/.../input/x" from the native build, "Z:\tmp\...\input\x"
// from the Windows build under Wine (whose drive Z: is the root folder).
std::string expected_full_path(const WorkDir& dir, std::string_view relative);

// What the command "echo <text>" typed at the pause prints: the text and the command
// interpreter's line end (LF from sh, CR LF from cmd).
std::string echo_output(std::string_view text);

// The console lines of a run, as they must appear: one blank, the text, CR LF.
std::string console(std::string_view text);

// The title and the banner. Standard output holds nothing between them: the command
// interpreter's complaint about an existing `output` goes to standard error.
std::string opening_lines();
// The two completion lines and the pause prompt.
std::string closing_lines();
// The exit status of a refused run: a range-check, mode-flag or code message and the
// pause.
inline constexpr int refused_run_status = 1;

inline constexpr std::string_view pause_prompt =
    "GMIMP Pause - Enter command<CR> or <CR> to continue.\n";

}  // namespace gmimp::testing
