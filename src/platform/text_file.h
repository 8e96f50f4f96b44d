// Connected files. A TextFile is one file connected as a unit: its identity in failure
// reports (unit number and full path), its system handle, the bytes of an input file,
// and the pending records of a result file. The run owns its files and passes them to
// what reads or writes them; every operation that can fail returns the failure as an
// Outcome naming the file's unit and full path.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "textio/free_form.h"
#include "textio/outcome.h"

namespace gmimp {

struct TextFile {
  int unit = 0;
  std::string path;       // as given to open_text_file, blanks around it removed
  std::string full_path;  // resolved when connected, shown in failure reports
  bool read_only = false;
  bool created = false;  // the connection made the file: nothing was at its path
  platform::FileHandle handle;

  // Input side: the whole file, from load_input until the file is released.
  platform::FileBytes content;

  // Output side: records not yet handed to the system, and whether the first record
  // (which cuts an older, longer file) has been written.
  std::unique_ptr<char[]> pending;
  std::size_t pending_size = 0;
  std::size_t pending_capacity = 0;
  bool any_record_written = false;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // Releases the system file without writing out pending records: every ending writes
  // them out first (close_text_file, write_out_and_release).
  ~TextFile();

  bool connected() const { return handle.valid(); }
};

// The failure number for a file or folder that cannot be opened for `error`: 29, 9, 42,
// 10, 43, or 30 for any other condition.
int open_failure_number(platform::OpenError error);

// The failure `number` for `file`, naming its unit and full path.
Outcome file_failure(const TextFile& file, int number);

// Connects `file` as `unit` to the file at `path` for reading and writing; a missing
// file is created empty (unless `create_missing` is false: then it is failure 29); where
// read-write is refused for a read-only file, it is connected for reading only. Nothing
// is removed from an existing file. Fails with 29, 9, 42, 10, 43 or 30 (the file is then
// not connected, but names its full path).
// REQUIRES: `file` is not connected.
Outcome open_text_file(TextFile& file, int unit, std::string_view path, bool create_missing = true);

// Reads the whole connected input file into `content` (failure 39 when the system
// refuses the read).
Outcome load_input(TextFile& file);

// The loaded bytes of `file` as records for the reader, read from the first record on.
// REQUIRES: load_input has succeeded; `file` stays connected while the source is read.
RecordSource record_source(const TextFile& file);

// Writes out what is pending (failure 38 when refused), then releases the file, and the
// bytes of an input file, and keeps it on disk. A file that is not connected is left
// alone.
Outcome close_text_file(TextFile& file);

// The endings' way out: releases the file after writing out its pending records as far
// as the system takes them (reports nothing), or, for the file whose operation failed,
// without writing them.
void write_out_and_release(TextFile& file);
void release_without_writing(TextFile& file);

// Output. Each record is followed by CR LF. The first record of a file is written
// through at once and cuts the file behind it; later records go out in large writes.
// A read-only file fails with 47 at its first record, a refused write with 38.

// One record from finished bytes (without its CR LF).
Outcome write_record(TextFile& file, std::string_view record);

// `size` bytes of finished records (each ended by CR LF), after the pending ones,
// straight from `bytes`. REQUIRES: the file's first record has been written.
Outcome write_records(TextFile& file, const char* bytes, std::size_t size);

// Hands the pending records to the system now (failure 38 when refused).
Outcome flush_pending(TextFile& file);

// Size of the pending buffer at which records are handed to the system.
inline constexpr std::size_t write_chunk_size = std::size_t{4} << 20;

}  // namespace gmimp
