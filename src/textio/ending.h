// How a run ends. There are exactly three endings: completion (status 0), a stop after
// a message and the pause (status 0), and a failure report (status = failure number).
// The last two are thrown as `RunEnding` and caught once, by `run_program`, so that the
// library never calls exit() and every connected file is written out on every path.
#pragma once

namespace gmimp {

struct RunEnding {
  int exit_status;
};

// Ends the run at once with exit status 0; prints nothing. Every connected file is
// written out and closed first (a failing write there becomes failure 38).
[[noreturn]] void stop_run();

}  // namespace gmimp
