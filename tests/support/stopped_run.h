// Runs model code that may stop the run with a message, as a unit test can: standard
// input is an empty pipe, so the pause after the message ends at once, and standard
// output is captured.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "textio/ending.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace gmimp::testing {

// Standard input reads as an empty pipe for the lifetime of this object.
class EmptyStandardInput {
 public:
  EmptyStandardInput() {
    int ends[2];
#ifdef _WIN32
    _pipe(ends, 64, _O_BINARY);
    saved_ = _dup(0);
    _dup2(ends[0], 0);
    _close(ends[0]);
    _close(ends[1]);
#else
    if (::pipe(ends) != 0) ADD_FAILURE() << "no pipe for standard input";
    saved_ = ::dup(0);
    ::dup2(ends[0], 0);
    ::close(ends[0]);
    ::close(ends[1]);
#endif
  }
  ~EmptyStandardInput() {
#ifdef _WIN32
    _dup2(saved_, 0);
    _close(saved_);
#else
    ::dup2(saved_, 0);
    ::close(saved_);
#endif
  }
  EmptyStandardInput(const EmptyStandardInput&) = delete;
  EmptyStandardInput& operator=(const EmptyStandardInput&) = delete;

 private:
  int saved_ = -1;
};

struct StoppedRun {
  bool stopped = false;  // the code ended the run instead of returning
  int exit_status = -1;
  std::string out;  // what it wrote to standard output
};

// Calls `code` and reports whether it ended the run, with which status and output.
template <class Body>
StoppedRun run_until_stop(Body&& code) {
  EmptyStandardInput no_input;
  StoppedRun result;
  ::testing::internal::CaptureStdout();
  try {
    code();
  } catch (const RunEnding& ending) {
    result.stopped = true;
    result.exit_status = ending.exit_status;
  }
  result.out = ::testing::internal::GetCapturedStdout();
  return result;
}

// The console line of `message`: one blank, the text, CR LF.
inline std::string console_line_of(const std::string& message) { return " " + message + "\r\n"; }

}  // namespace gmimp::testing
