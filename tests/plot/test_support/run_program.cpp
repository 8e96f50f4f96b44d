/*
 * Starts child programs with posix_spawn for the tests, and supplies the temporary folders and
 * program lookup they need. One internal function does the spawning for both ways of running: to
 * completion with a time limit, or held at the first write to standard error. The caller prepares
 * the file actions, and the spawning function destroys them whether or not the start succeeds.
 * Output goes through temporary files rather than pipes, so a child that prints a lot cannot block
 * while the parent is only waiting for its exit.
 */
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace gmimp::plot::testing {

// The streams are tmpfile() files, which the system deletes when they are closed, so a run in this
// process leaves no captured output behind.
int quiet_run(const PlotOptions& options) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = run_plots(options, out, err);
  std::fclose(out);
  std::fclose(err);
  return status;
}

namespace fs = std::filesystem;
namespace {

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Starts the program with the file actions (destroyed here) and attributes.
pid_t spawn(const fs::path& program, const std::vector<std::string>& args,
            posix_spawn_file_actions_t& actions, const posix_spawnattr_t* attributes) {
  // argv_text owns the characters and argv only points into them. The pointers are taken after the
  // last insertion, because a growing vector would move its strings and leave earlier pointers
  // dangling.
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns the error number instead of setting errno. The result is kept so that the
  // actions can be destroyed before the throw.
  const int spawned =
      ::posix_spawn(&child, program.c_str(), &actions, attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program.string());
  return child;
}

}  // namespace

TempDir::TempDir() {
  std::random_device seed;
  for (;;) {
    path_ = fs::temp_directory_path() / ("gmimp-plot-test-" + std::to_string(seed()));
    // create_directory returns false when the name already exists, and another number is then
    // drawn, so two tests never share a folder. Other failures throw and end the loop.
    if (fs::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  fs::remove_all(path_, ignored);
}

ProgramRun run_program(const fs::path& program, const std::vector<std::string>& args,
                       const fs::path& directory, int timeout_seconds) {
  // The process id separates test programs running at the same time and the counter separates
  // calls within one, as in 4711-1 and 4711-2.
  static int counter = 0;
  const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++counter);
  const fs::path out_file = fs::temp_directory_path() / ("gmimp-plot-out-" + tag);
  const fs::path err_file = fs::temp_directory_path() / ("gmimp-plot-err-" + tag);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Actions run in the order they were added, so the output files are opened before the directory
  // changes.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // Its own process group, so that a timeout ends the browser's helpers too.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered as the child's own pid, which is what makes the negative
  // pid in the timeout's kill address the whole group.
  posix_spawnattr_setpgroup(&attributes, 0);

  const pid_t child = spawn(program, args, actions, &attributes);
  posix_spawnattr_destroy(&attributes);

  ProgramRun run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  for (;;) {
    // WNOHANG returns 0 while the child still runs, so the loop can look at the deadline between
    // polls 20 ms apart.
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-child, SIGKILL);
      ::waitpid(child, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child ended by a signal fails WIFEXITED and keeps the default -1, the same result as a
  // timeout.
  if (status != -1 && WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  run.out = slurp(out_file);
  run.err = slurp(err_file);
  std::error_code ignored;
  fs::remove(out_file, ignored);
  fs::remove(err_file, ignored);
  return run;
}

ProgramStoppedAtItsFirstMessage::ProgramStoppedAtItsFirstMessage(
    const fs::path& program, const std::vector<std::string>& args, const fs::path& directory) {
  // The parent keeps the read end open and never reads it. A full pipe with a reader makes the
  // child's write wait, whereas a pipe without one would end it with SIGPIPE. The non-blocking
  // flag belongs to the open pipe end, which the child shares through dup2, so it has to be
  // cleared before the spawn.
  if (::pipe(pipe_) != 0) throw std::runtime_error("cannot make a pipe");
  // Filled without waiting, then waiting again, so that the program's first write waits.
  const int flags = ::fcntl(pipe_[1], F_GETFL);
  ::fcntl(pipe_[1], F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, '.');
  while (::write(pipe_[1], block.data(), block.size()) > 0) {
  }
  ::fcntl(pipe_[1], F_SETFL, flags);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_[0]);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_ = spawn(program, args, actions, nullptr);
}

bool ProgramStoppedAtItsFirstMessage::kill() {
  // A pid of -1 marks a child already waited for. A second call, such as the destructor's, then
  // returns false and cannot signal a process that has since been given the same number.
  if (pid_ < 0) return false;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

ProgramStoppedAtItsFirstMessage::~ProgramStoppedAtItsFirstMessage() {
  kill();
  for (const int fd : pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

fs::path find_in_path(const std::vector<std::string>& names) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  // Names are the outer loop, so an earlier name wins wherever it lies. With names a, b and PATH
  // /x:/y the order is /x/a, /y/a, /x/b, /y/b.
  for (const std::string& name : names) {
    std::string_view rest = path;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      if (dir.empty()) continue;
      const fs::path candidate = fs::path(std::string(dir)) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return {};
}

}  // namespace gmimp::plot::testing
