// Connected files. A unit number is connected to at most one `text_record_file` at a
// time; the connected files are the run's only global state, so that every ending can
// write them out and close them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "textio/platform.h"

namespace gmimp {

struct text_record_file {
  int unit = 0;
  std::string path;       // as given to open_text_file, blanks around it removed
  std::string full_path;  // resolved when connected, shown in failure reports
  bool read_only = false;
  platform::FileHandle handle;

  // Input side: the whole file, read at the first read, and the read position (the
  // byte where the next record begins).
  bool content_loaded = false;
  std::string content;
  std::size_t read_position = 0;

  // Output side: records not yet handed to the system, and whether the first record
  // (which cuts an older, longer file) has been written.
  std::unique_ptr<char[]> pending;
  std::size_t pending_size = 0;
  std::size_t pending_capacity = 0;
  bool any_record_written = false;
};

// A file built from bytes in memory, connected to no unit and to no system file; the
// reader works on it as on a connected input file. For tests and fuzzing.
text_record_file memory_text_file(int unit, std::string bytes);

// Connects `unit` to the file at `path` for reading and writing; a missing file is
// created empty; where read-write is refused for a read-only file, it is connected
// for reading only. Nothing is removed from an existing file. On failure: io_failure
// with 29, 9, 42, 10, 43 or 30. REQUIRES: `unit` is not connected.
text_record_file& open_text_file(int unit, std::string_view path);

// Writes out what is pending, releases the file and keeps it. A unit that is not
// connected is left alone. A failing write is failure 38.
void close_text_file(int unit);

// The file connected to `unit`, or nullptr.
text_record_file* connected_file(int unit);

// Hands the pending records of every connected file to the system (failure 38 when
// refused); the files stay connected.
void write_out_all_files();

// Releases every connected file after writing out its pending records as far as the
// system takes them. Reports nothing: used on the way out of a failure.
void close_all_files();

// The bytes of an input file, read from the system at the first call (failure 39 when
// the system refuses the read). A memory file returns its bytes.
std::string_view input_bytes(text_record_file& file);

// The same loading for a caller that reports a refusal itself: true once `content`
// holds the file's bytes, false when the system refuses the read.
bool try_load_input(text_record_file& file);

// Output. A record is `length` bytes built in place by the caller, then CR LF.
//
// `begin_record` returns room for `length` bytes in the pending buffer, where the
// caller puts exactly `length` bytes before calling `end_record` with the same length.
// The first record of a file is written through at once and cuts the file behind it;
// later records go out in large writes. A read-only file fails with 47 at its first
// record, a refused write with 38.
char* begin_record(text_record_file& file, std::size_t length);
void end_record(text_record_file& file, std::size_t length);

// One record from finished bytes.
void write_record(text_record_file& file, std::string_view bytes);

// Writes `size` bytes of finished records (each ended by CR LF) after the pending ones,
// straight from `bytes`. A refused write is failure 38.
// REQUIRES: the file's first record has been written.
void write_records(text_record_file& file, const char* bytes, std::size_t size);

// Hands the pending records to the system now (failure 38 when refused).
void flush_pending(text_record_file& file);

// Size of the pending buffer at which records are handed to the system.
inline constexpr std::size_t write_chunk_size = std::size_t{4} << 20;

}  // namespace gmimp
