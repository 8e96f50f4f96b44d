/*
 * Connects files as units, loads input whole, and gathers output records into large writes. A
 * TextFile goes through open_text_file, then load_input and record_source or the write functions,
 * and last one of the releasing functions. Its handle tells whether it is connected, and
 * pending_size how much of the buffer is still owed to the system. Failures are built by
 * file_failure from unit and full_path, so open_text_file sets both before it tries the system.
 */
#include "platform/text_file.h"

#include <algorithm>
#include <cstring>

#include "textio/endings.h"

namespace gmimp {

int open_failure_number(platform::OpenError error) {
  switch (error) {
    case platform::OpenError::not_found:
      return failure_file_not_found;
    case platform::OpenError::access_denied:
      return failure_permission_denied;
    case platform::OpenError::no_device:
      return failure_no_device;
    case platform::OpenError::already_exists:
      return failure_file_exists;
    case platform::OpenError::bad_name:
      return failure_file_name;
    case platform::OpenError::none:
    case platform::OpenError::other:
      break;
  }
  return failure_open;
}

namespace {

// Only the space character is cut, so tabs stay; a path of spaces alone becomes empty.
std::string_view without_blanks_around(std::string_view path) {
  while (!path.empty() && path.front() == ' ') path.remove_prefix(1);
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  return path;
}

// Hands the pending bytes to the system. Returns false when the system refuses.
bool write_pending(TextFile& file) {
  if (file.pending_size == 0) return true;
  const std::size_t size = file.pending_size;
  // Cleared before the write: bytes the system refuses are dropped, so a later flush or close
  // cannot send them a second time.
  file.pending_size = 0;
  return platform::write_all(file.handle, file.pending.get(), size);
}

void release(TextFile& file) {
  platform::close_file(file.handle);
  file.handle = {};
  file.pending_size = 0;
  // The bytes of an input file are not read after it is closed: a long control file
  // would otherwise stay in memory while the result files are written.
  file.content = {};
}

}  // namespace

TextFile::~TextFile() { platform::close_file(handle); }

Outcome file_failure(const TextFile& file, int number) {
  return Outcome::failure(number, file.unit, file.full_path);
}

Outcome open_text_file(TextFile& file, int unit, std::string_view path, bool create_missing) {
  file.unit = unit;
  file.path = std::string(without_blanks_around(path));
  file.full_path = platform::full_path(file.path);
  file.read_only = false;
  file.created = false;
  file.content = {};
  file.pending_size = 0;
  file.any_record_written = false;
  const platform::OpenResult opened = platform::open_read_write(file.path, create_missing);
  if (opened.error != platform::OpenError::none) {
    return file_failure(file, open_failure_number(opened.error));
  }
  file.handle = opened.handle;
  file.read_only = opened.read_only;
  file.created = opened.created;
  return Outcome::go_on();
}

Outcome load_input(TextFile& file) {
  if (!platform::read_whole_file(file.handle, file.content)) {
    return file_failure(file, failure_read);
  }
  return Outcome::go_on();
}

RecordSource record_source(const TextFile& file) {
  return {.bytes = file.content.view(),
          .read_position = 0,
          .unit = file.unit,
          .full_path = file.full_path};
}

Outcome close_text_file(TextFile& file) {
  if (!file.connected()) return Outcome::go_on();
  // When the write is refused the file stays connected, until release_without_writing or the
  // destructor closes it.
  if (!write_pending(file)) return file_failure(file, failure_write);
  release(file);
  return Outcome::go_on();
}

void write_out_and_release(TextFile& file) {
  if (!file.connected()) return;
  write_pending(file);
  release(file);
}

void release_without_writing(TextFile& file) {
  if (file.connected()) release(file);
}

Outcome write_record(TextFile& file, std::string_view record) {
  if (file.read_only) return file_failure(file, failure_write_read_only);
  const std::size_t needed = record.size() + 2;
  if (file.pending_size + needed > file.pending_capacity) {
    if (Outcome flushed = flush_pending(file); !flushed.goes_on()) return flushed;
    if (needed > file.pending_capacity) {
      // Fewer than 4194304 bytes are pending between records, so the extra 65536 let a record of
      // up to 65534 bytes fit without an early flush. A record of 5000000 bytes gets a buffer of
      // 5000002. The old buffer is replaced without copying, which loses nothing because the flush
      // above emptied it.
      const std::size_t capacity = std::max(write_chunk_size + (std::size_t{64} << 10), needed);
      file.pending = std::make_unique_for_overwrite<char[]>(capacity);
      file.pending_capacity = capacity;
    }
  }
  char* room = file.pending.get() + file.pending_size;
  // An empty record may have a null data pointer, which memcpy must not be given.
  if (!record.empty()) std::memcpy(room, record.data(), record.size());
  room[record.size()] = '\r';
  room[record.size() + 1] = '\n';
  file.pending_size += needed;
  if (!file.any_record_written) {
    // The first record replaces whatever an older file held behind it.
    file.any_record_written = true;
    // The flush must come before the cut, which is made at the file position: "abc" written over
    // an older file of 100 bytes moves the position to 5, and the file ends there.
    if (Outcome flushed = flush_pending(file); !flushed.goes_on()) return flushed;
    if (!platform::cut_at_position(file.handle)) return file_failure(file, failure_write);
  } else if (file.pending_size >= write_chunk_size) {
    return flush_pending(file);
  }
  return Outcome::go_on();
}

Outcome write_records(TextFile& file, const char* bytes, std::size_t size) {
  // The bytes below bypass the buffer, so without this flush they would land ahead of earlier
  // records.
  if (Outcome flushed = flush_pending(file); !flushed.goes_on()) return flushed;
  if (file.read_only) return file_failure(file, failure_write_read_only);
  if (size > 0 && !platform::write_all(file.handle, bytes, size)) {
    return file_failure(file, failure_write);
  }
  return Outcome::go_on();
}

Outcome flush_pending(TextFile& file) {
  if (!write_pending(file)) return file_failure(file, failure_write);
  return Outcome::go_on();
}

}  // namespace gmimp
