// The whole run, from the title to the final pause.
#pragma once

namespace gmimp {

// Runs the program in the current directory and returns its exit status: 0 after
// completion or a stop, the failure number after a failure report. Never calls exit().
int run_program();

}  // namespace gmimp
