// The data records of result files, made on several cores and written in order.
//
// The records of a file are made in blocks of consecutive lines. Workers make blocks
// into buffers of their own, for every file of a pass; each file has a writing thread of
// its own (the calling thread writes the first), which alone writes the finished blocks
// of its file, strictly in line order, making blocks itself while the next one to write
// is not ready, so that several files are filled at the same time: the system takes the
// writes of different files side by side, those of one file one after the other. Threads
// share nothing mutable but the bounded set of block buffers, so the bytes written are
// the same whatever the number of workers, and on a single core no thread is started at
// all: the files are written one after the other.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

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

// The data records of one result file: lines 0 .. line_count - 1, written to `file`
// after its header.
struct RecordStream {
  TextFile* file;  // connected, its header written
  std::size_t line_count;
  std::size_t record_length;  // the bytes of a record before its CR LF
  const BlockMaker* make_block;
};

// How the writing of one stream ended.
struct StreamEnd {
  // False: given up before its end, because a stream before it ended early.
  bool finished = false;
  // For a finished stream: go on (every record written), or the outcome of the line
  // that stopped it (the records before that line written), or the refused write
  // (failure 38 or 47, after every record handed to the file before it).
  Outcome outcome;
};

// Writes the records of every stream, the streams side by side, each in line order.
// A stream that ends early (a line that stops it, a refused write) gives up every
// stream after it, whose writing ends after the write it is in; the streams before it
// go on to their end. `workers` threads make blocks beside the writing threads (0: the
// calling thread makes every block and writes the streams one after the other);
// `lines_per_block` 0 is about a megabyte of records.
std::vector<StreamEnd> write_record_streams(std::span<const RecordStream> streams, unsigned workers,
                                            std::size_t lines_per_block = 0);

// The records of one file: the stream's outcome.
// REQUIRES: the file's first record (its header) has been written.
Outcome write_data_records(TextFile& file, std::size_t line_count, std::size_t record_length,
                           const BlockMaker& make_block);
Outcome write_data_records(TextFile& file, std::size_t line_count, std::size_t record_length,
                           const BlockMaker& make_block, unsigned workers,
                           std::size_t lines_per_block = 0);

// The number of worker threads a run uses beside its writing threads, which make blocks
// too: one a core but one (none on a single core, where the files are written one after
// the other), at most eight.
unsigned record_workers();

}  // namespace gmimp
