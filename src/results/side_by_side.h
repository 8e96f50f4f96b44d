// The result files of a run written side by side, leaving what writing them one after
// the other would leave.
//
// The files are begun in order (connected, their headers written) and their data
// records written at the same time, each file by its own writing thread, the workers'
// blocks shared among them. Whatever ends that pass early (a file that cannot be
// connected or written, a code that ends the run) hands over to writing alone, as the
// files are written one after the other: from the first file that did not come to its
// end, every file after it cut to nothing first (so that a full disk fills where it
// would have filled), each file written alone from its start again. A run that then
// ends at a file has the files before it complete, that file holding what it holds when
// written alone (on a full disk: up to where the disk filled), and no file after it
// that this run began: those are removed.
#pragma once

#include <cstddef>
#include <span>

#include "platform/text_file.h"
#include "results/result_files.h"
#include "textio/outcome.h"

namespace gmimp {

// How writing a run's result files ended.
struct ResultsWritten {
  Outcome outcome;           // go on: every file complete
  std::size_t ended_at = 0;  // otherwise: the file whose outcome it is
};

// Writes `results` in their order as described above, with `workers` threads making
// blocks beside the writing threads; `file`, unit 201, is the file written alone, left
// connected to the file whose failure ends the run. Without workers (a single core, or a
// build without threads) every file is written alone, one after the other.
ResultsWritten write_result_files(TextFile& file, std::span<const ResultFile> results,
                                  unsigned workers);

}  // namespace gmimp
