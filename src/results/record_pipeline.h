// The data records of a result file, made on several cores and written in order.
//
// The records are made in blocks of consecutive lines. Workers make blocks into buffers
// of their own; the calling thread alone writes finished blocks to the file, strictly in
// line order, making blocks itself while the next one to write is not ready, and
// returns how the writing ended. Workers share nothing mutable
// but the bounded set of block buffers, so the bytes written are the same whatever the
// number of workers, and on a single core no thread is started at all.
#pragma once

#include <cstddef>
#include <functional>
#include "platform/text_file.h"
#include "textio/outcome.h"

namespace gmimp {

// What making a block gave: the number of records made, from the block's first line on,
// and when that is fewer than asked for, how the line after them ends the run.
struct BlockOutcome {
  std::size_t records_made;
  Outcome stopped;
};

// Makes the records of lines first .. first + count - 1 into `out`, each record
// `record_length` bytes followed by CR LF, and stops early only at a line that cannot be
// made. Called concurrently for different blocks; must not touch shared mutable state.
using BlockMaker = std::function<BlockOutcome(std::size_t first, std::size_t count, char* out)>;

// Writes the records of lines 0 .. line_count - 1 to `file` in order, after its header.
// When a block stops early, the records before the stopping line are written and the
// stopping line's outcome is returned. A refused write is failure 38, returned after
// every record handed to the file before it.
// REQUIRES: the file's first record (its header) has been written.
Outcome write_data_records(TextFile& file, std::size_t line_count, std::size_t record_length,
                           const BlockMaker& make_block);

// The same with a given number of worker threads (0: the calling thread makes the
// blocks too, one after the other) and lines per block (0: about a megabyte of records).
Outcome write_data_records(TextFile& file, std::size_t line_count, std::size_t record_length,
                           const BlockMaker& make_block, unsigned workers,
                           std::size_t lines_per_block = 0);

// The number of worker threads write_data_records uses beside the writing thread, which
// makes blocks too: one a core but the writing thread's (none on a single core), at most
// eight.
unsigned record_workers();

}  // namespace gmimp
