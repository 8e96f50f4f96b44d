/*
 * Runs the program as a child process in a fresh temporary folder and returns its exit status with
 * the bytes of both output streams. A WorkDir owns that folder: a test writes inputs there, calls
 * run, which blocks until the child has ended, and then reads the files left behind. Program and
 * launcher are looked up once, on first use, and decide how the command line, the environment and
 * the expected paths are formed. The remaining functions build the console text that tests compare
 * with the captured output.
 */
#include "gmimp_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

// The build names the program; a launcher and a Wine prefix only for the Windows build.
#ifndef GMIMP_TEST_LAUNCHER
#define GMIMP_TEST_LAUNCHER ""
#endif
#ifndef GMIMP_TEST_WINEPREFIX
#define GMIMP_TEST_WINEPREFIX ""
#endif

namespace gmimp::testing {
namespace fs = std::filesystem;
namespace {

// A variable that is set but empty still wins over the built-in value, so an empty
// GMIMP_TEST_LAUNCHER switches a built-in launcher off.
std::string setting(const char* variable, const char* built_in) {
  const char* value = std::getenv(variable);
  return value != nullptr ? value : built_in;
}

const std::string& program() {
  static const std::string path = setting("GMIMP_TEST_EXECUTABLE", GMIMP_EXECUTABLE);
  return path;
}

const std::string& launcher() {
  static const std::string path = setting("GMIMP_TEST_LAUNCHER", GMIMP_TEST_LAUNCHER);
  return path;
}

bool ends_with_exe(std::string_view path) {
  if (path.size() < 4) return false;
  std::string suffix(path.substr(path.size() - 4));
  // Lower-casing makes GMIMP.EXE count too; the lambda takes unsigned char because tolower is
  // undefined for negative values.
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix == ".exe";
}

// The environment of the program: ours, plus quiet Wine in the prefix the tests made.
std::vector<std::string> program_environment() {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
  if (launcher().empty()) return variables;
  // An entry that exists is overwritten only with `replace`: the caller's WINEDEBUG is kept, while
  // WINEPREFIX gives way to the one from the build.
  const auto set = [&variables](const std::string& name, const std::string& value, bool replace) {
    // The "=" belongs to the key, so that a longer variable name with the same beginning does not
    // match.
    const std::string key = name + "=";
    for (std::string& variable : variables) {
      if (variable.starts_with(key)) {
        if (replace) variable = key + value;
        return;
      }
    }
    variables.push_back(key + value);
  };
  set("WINEDEBUG", "-all", false);
  if (const std::string prefix = GMIMP_TEST_WINEPREFIX; !prefix.empty()) {
    set("WINEPREFIX", prefix, true);
  }
  return variables;
}

}  // namespace

WorkDir::WorkDir() {
  std::random_device seed;
  const fs::path base = fs::temp_directory_path();
  for (;;) {
    path_ = base / ("gmimp-test-" + std::to_string(seed()));
    // create_directory returns false when the folder already exists, so a number that is taken
    // leads to another draw and no two WorkDirs share a folder.
    if (fs::create_directory(path_)) break;
  }
}

WorkDir::~WorkDir() {
  std::error_code ignored;
  // The owner's rights come back first, since a folder without them could not be emptied. The
  // error_code overloads keep the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void WorkDir::write(std::string_view relative, std::string_view bytes) const {
  const fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here as well, because writing to a stream that did not open leaves it
  // in a failed state.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string WorkDir::read(std::string_view relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + std::string(relative));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool WorkDir::exists(std::string_view relative) const { return fs::exists(path_ / relative); }

RunResult WorkDir::run(std::string_view input) const { return run(RunOptions{}, input); }

std::vector<std::string> WorkDir::tree() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_)) {
    const std::string name = entry.path().lexically_relative(path_).generic_string();
    if (name != ".stdout" && name != ".stderr") names.push_back(name);
  }
  // Directory iteration has no fixed order; sorting lets two listings be compared with ==.
  std::sort(names.begin(), names.end());
  return names;
}

void WorkDir::open_to_everyone() const { fs::permissions(path_, fs::perms::all); }

std::vector<std::string> unprivileged_prefix() {
  // A user other than root is already bound by permission bits and needs no prefix; root has to
  // change its user and group ids and drop its extra groups.
  if (::geteuid() != 0) return {};
  return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
}

RunResult WorkDir::run(const RunOptions& options, std::string_view input) const {
  const fs::path out_file = path_ / ".stdout";
  const fs::path err_file = path_ / ".stderr";
  int in_pipe[2];
  if (::pipe(in_pipe) != 0) throw std::runtime_error("pipe");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.close_standard_input) {
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
  }
  // The child carries out the actions in the order they were added, so the read end is copied to
  // standard input before it is closed. The write end must go too: a copy left open in the child
  // would keep it from ever seeing the end of its input.
  posix_spawn_file_actions_addclose(&actions, in_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, in_pipe[1]);
  // Output goes to files and not to pipes, so the child cannot block on a full pipe while this
  // process is still feeding it or waiting for it.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, path_.c_str());

  // The prefix comes first and so wraps the rest: {"taskset", "-c", "0"} is followed by the
  // launcher, if there is one, the program and its arguments.
  std::vector<std::string> arguments = options.prefix;
  if (!launcher().empty()) arguments.push_back(launcher());
  arguments.push_back(program());
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  // argv, and envp below, point into these strings, so neither vector of strings may change before
  // the spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = program_environment();
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  if (spawned != 0) {
    ::close(in_pipe[1]);
    throw std::runtime_error("cannot start " + arguments.front());
  }
  // The program may end before it has read everything; ignore a broken pipe.
  ::signal(SIGPIPE, SIG_IGN);
  // One write may take only part of the input, so the loop goes on from what was accepted. The
  // close after it signals the end of input and must precede waitpid, or a child that reads to the
  // end would never finish.
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = ::write(in_pipe[1], input.data() + written, input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(in_pipe[1]);

  int status = 0;
  ::waitpid(child, &status, 0);
  RunResult result;
  // A child ended by a signal has no exit status; -1 cannot be mistaken for one, as those run from
  // 0 to 255.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = read(".stdout");
  result.err = read(".stderr");
  fs::remove(out_file);
  fs::remove(err_file);
  return result;
}

bool windows_build() { return ends_with_exe(program()); }

bool launched() { return !launcher().empty(); }

bool wasi_build() { return program().ends_with(".wasm"); }

std::string expected_full_path(const WorkDir& dir, std::string_view relative) {
  // The program resolves against the folder it runs in, where links are resolved.
  const std::string path = (fs::canonical(dir.path()) / relative).lexically_normal().string();
  if (!windows_build()) return path;
  // Wine shows the root folder as drive Z: by default, so /tmp/a/output becomes Z:\tmp\a\output.
  std::string windows = "Z:" + path;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

std::string echo_output(std::string_view text) {
  std::string line(text);
  line += windows_build() ? "\r\n" : "\n";
  return line;
}

// The leading blank and the CR LF are the same for every build, unlike the line end of
// echo_output.
std::string console(std::string_view text) {
  std::string line = " ";
  line += text;
  line += "\r\n";
  return line;
}

std::string opening_lines() {
  const std::string rule(77, '*');
  return console(
             "\xB5\xD8\xD5\xF0\xB6\xAF\xD4\xA4\xB2\xE2\xC4\xA3\xD0\xCD\xB3\xCC\xD0\xF2\xB0\xFC"
             " 1.0") +
         console(rule) +
         console("THIS CODE WAS WRITTEN TO PROVIDE GMIMS MEDIAMS PREDICTED BY GMM OF WEST CHINA") +
         console("CODED BY QUORBAL") + console(rule);
}

// The prompt is appended as it stands, without the blank and line end that console adds.
std::string closing_lines() {
  return console("MISSION DONE!") + console("PLEASE NOTE: VIEW OUTPUT RESULTS IN output FOLDER") +
         std::string(pause_prompt);
}

}  // namespace gmimp::testing
