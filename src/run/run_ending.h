// The end of a run: the one place that prints how a run ended, writes out and closes its
// files, pauses and chooses the exit status.
#pragma once

#include "platform/text_file.h"
#include "textio/notes.h"
#include "textio/outcome.h"

namespace gmimp {

// The files of a run: the input files are connected one after the other through
// `input`, the result files through `result`; at most one of them at a time.
struct RunFiles {
  TextFile input;
  TextFile result;
};

// Ends the run that came out as `outcome` and returns its exit status:
//   - go on (the run is complete): the two completion lines, the pause, status 0;
//   - a stop: the message as a console line (when it has one), its note on standard
//     error, every file written out (what was written is on disk before the program
//     waits for the user), the pause, the stop's status (1 for a refused run, 3 for a
//     strict run ended on its warnings);
//   - a failure: the failing file released without writing out what failed to be
//     written, the report and its note on standard error, every other file written out
//     as far as the system takes it, status = failure number.
// Without `pause` the run ends where the pause would begin. Every file is closed on
// return. A refused write while the files are written out before the pause is itself
// failure 38, reported instead.
int end_run(const Outcome& outcome, RunFiles& files, bool pause = true);

// Prints each warning as a line on standard error, "gmimp: warning: ..." with CR LF.
void print_warnings(const Warnings& warnings);

}  // namespace gmimp
