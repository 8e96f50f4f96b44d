// Runs a program with arguments in a given directory and collects what it printed, for
// the tests that drive gmimp-plot (and the browser) as a user would.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "plot/plot_run.h"

namespace gmimp::plot::testing {

struct ProgramRun {
  int exit_status = -1;  // -1 when it did not exit normally
  std::string out, err;
};

// Runs `program` with `args` in `directory`, standard input empty, and waits for it;
// after `timeout_seconds` it is killed (exit_status -1).
ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& directory, int timeout_seconds = 120);

// A program started with its standard error a pipe that is full already, so that it
// stops at its first message there and stays stopped until it is killed.
class ProgramStoppedAtItsFirstMessage {
 public:
  ProgramStoppedAtItsFirstMessage(const std::filesystem::path& program,
                                  const std::vector<std::string>& args,
                                  const std::filesystem::path& directory);
  ~ProgramStoppedAtItsFirstMessage();
  ProgramStoppedAtItsFirstMessage(const ProgramStoppedAtItsFirstMessage&) = delete;
  ProgramStoppedAtItsFirstMessage& operator=(const ProgramStoppedAtItsFirstMessage&) = delete;
  // Ends it with SIGKILL and waits for it; true when that signal ended it.
  bool kill();

 private:
  int pid_ = -1;
  int pipe_[2] = {-1, -1};
};

// Runs gmimp-plot in this process with `options`, its output thrown away; returns its
// exit status.
int quiet_run(const PlotOptions& options);

// The first of the names found in the directories of PATH, empty if none is.
std::filesystem::path find_in_path(const std::vector<std::string>& names);

// A fresh directory, removed with everything in it at the end of its scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace gmimp::plot::testing
