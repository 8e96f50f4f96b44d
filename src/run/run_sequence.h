// The whole run, from the title to the final pause, and the one place where a run ends.
#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace gmimp {

// What a run may use beyond its inputs. The program runs with the defaults; a test or a
// fuzz target may give a run less memory for its arrays (a larger array is then failure
// 41, as when the system refuses it).
struct RunSettings {
  std::int64_t array_memory_limit = largest_array_bytes;
};

// Runs the program in the current directory and returns its exit status: 0 after
// completion, 1 after a refused run (a stop with a message), the failure number after a
// failure report. Prints every ending, writes out and closes every file, pauses; never calls
// exit().
int run_program(const RunSettings& settings = {});

}  // namespace gmimp
