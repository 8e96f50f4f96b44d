// The whole run, from the title to the final pause, and the one place where a run ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/memory.h"

namespace gmimp {

// How a run goes, beyond its inputs. A run without options has the defaults; the
// command line (run/command_line.h) sets the control file and the pause, and a test or a
// fuzz target may give a run less memory for its arrays (a larger array is then failure
// 41, as when the system refuses it).
struct RunSettings {
  std::int64_t array_memory_limit = largest_array_bytes;
  // Empty: ./input/Variables.ctl, created empty when it is missing. Otherwise the control
  // file at this path, which is never created: a missing one is failure 29.
  std::string_view control_file = {};
  // False: the run ends where the pause would begin.
  bool pause = true;
  // True: a warning about the inputs ends the run like a refusal, after the inputs are
  // read and before any result file is written, with exit status 3.
  bool strict = false;
};

// Runs the program in the current directory and returns its exit status: 0 after
// completion, 1 after a refused run (a stop with a message), 3 after a strict run that
// had warnings, the failure number after a failure report. Prints every ending, its note
// and the warnings, writes out and closes every file, pauses; never calls exit().
// REQUIRES: settings.control_file outlives the run.
int run_program(const RunSettings& settings = {});

}  // namespace gmimp
