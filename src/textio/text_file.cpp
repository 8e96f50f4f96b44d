/*
 * Keeps the list of connected files, loads input files whole and sends output records out in large
 * pieces. Input is read once into memory and served from there. Output gathers in a buffer per
 * file: a record is begun, filled in by the caller and ended, and ending it decides whether the
 * buffer goes to the system. Refusals go to io_failure with the unit, except where a caller
 * reports them itself or everything is being closed.
 */
#include "textio/text_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "textio/failure.h"

namespace gmimp {
namespace {

// The connected files. At most a few units exist; a unit appears at most once.
std::vector<std::unique_ptr<text_record_file>>& connections() {
  // Each file has its own allocation, so a reference from open_text_file stays good when the
  // vector grows or another unit is removed.
  static std::vector<std::unique_ptr<text_record_file>> files;
  return files;
}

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

std::string_view without_blanks_around(std::string_view path) {
  while (!path.empty() && path.front() == ' ') path.remove_prefix(1);
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  return path;
}

// Hands the pending bytes to the system. Returns false when the system refuses.
bool write_pending(text_record_file& file) {
  if (file.pending_size == 0) return true;
  const std::size_t size = file.pending_size;
  // Emptied before the write, so bytes the system refuses are not offered again by a later flush
  // or close.
  file.pending_size = 0;
  if (!file.handle.valid()) return true;  // a memory file keeps nothing
  return platform::write_all(file.handle, file.pending.get(), size);
}

void release(text_record_file& file) {
  platform::close_file(file.handle);
  file.handle = {};
}

void forget(int unit) {
  auto& files = connections();
  files.erase(std::remove_if(files.begin(), files.end(),
                             [unit](const auto& file) { return file->unit == unit; }),
              files.end());
}

}  // namespace

text_record_file memory_text_file(int unit, std::string bytes) {
  text_record_file file;
  file.unit = unit;
  file.content = std::move(bytes);
  // Marked as loaded from the start, so that reading never turns to the handle, which this file
  // lacks.
  file.content_loaded = true;
  return file;
}

text_record_file& open_text_file(int unit, std::string_view path) {
  auto file = std::make_unique<text_record_file>();
  file->unit = unit;
  file->path = std::string(without_blanks_around(path));
  file->full_path = platform::full_path(file->path);
  const platform::OpenResult opened = platform::open_read_write(file->path);
  // Joins the list before the error is looked at, so connected_file already finds the unit and its
  // full path when io_failure is called.
  text_record_file& connected = *connections().emplace_back(std::move(file));
  if (opened.error != platform::OpenError::none) {
    io_failure(open_failure_number(opened.error), unit);
  }
  connected.handle = opened.handle;
  connected.read_only = opened.read_only;
  return connected;
}

void close_text_file(int unit) {
  text_record_file* file = connected_file(unit);
  if (file == nullptr) return;
  if (!write_pending(*file)) io_failure(failure_write, unit);
  release(*file);
  // Destroys the text_record_file: references and pointers to it end here.
  forget(unit);
}

text_record_file* connected_file(int unit) {
  for (const auto& file : connections()) {
    if (file->unit == unit) return file.get();
  }
  return nullptr;
}

void write_out_all_files() {
  for (const auto& file : connections()) flush_pending(*file);
}

void close_all_files() {
  for (const auto& file : connections()) {
    // The result is dropped so that one refused write does not keep the remaining files from being
    // released.
    write_pending(*file);
    release(*file);
  }
  connections().clear();
}

bool try_load_input(text_record_file& file) {
  if (!file.content_loaded) {
    // A refused read leaves `content_loaded` false, so a later call tries again.
    if (!platform::read_whole_file(file.handle, file.content)) return false;
    file.content_loaded = true;
  }
  return true;
}

std::string_view input_bytes(text_record_file& file) {
  if (!try_load_input(file)) io_failure(failure_read, file.unit);
  return file.content;
}

char* begin_record(text_record_file& file, std::size_t length) {
  if (file.read_only) io_failure(failure_write_read_only, file.unit);
  // Two bytes more for the CR LF that end_record adds.
  const std::size_t needed = length + 2;
  if (file.pending_size + needed > file.pending_capacity) {
    // Must come before the buffer is replaced, since the new one does not take over the old bytes.
    flush_pending(file);
    if (needed > file.pending_capacity) {
      // After end_record less than 4 MiB is pending, so the extra 64 KiB let a record of up to
      // that size, line end included, fit without an early flush. A longer record gets a buffer of
      // its own size.
      const std::size_t capacity = std::max(write_chunk_size + (std::size_t{64} << 10), needed);
      file.pending = std::make_unique_for_overwrite<char[]>(capacity);
      file.pending_capacity = capacity;
    }
  }
  return file.pending.get() + file.pending_size;
}

void end_record(text_record_file& file, std::size_t length) {
  char* end = file.pending.get() + file.pending_size + length;
  end[0] = '\r';
  end[1] = '\n';
  file.pending_size += length + 2;
  if (!file.any_record_written) {
    // The first record replaces whatever an older file held behind it.
    file.any_record_written = true;
    // The record is written before the cut, which leaves the position right behind it. A file that
    // never gets a record is never cut.
    flush_pending(file);
    if (file.handle.valid() && !platform::cut_at_position(file.handle)) {
      io_failure(failure_write, file.unit);
    }
  } else if (file.pending_size >= write_chunk_size) {
    flush_pending(file);
  }
}

void write_record(text_record_file& file, std::string_view bytes) {
  char* room = begin_record(file, bytes.size());
  // An empty view may hold a null pointer, which memcpy must not be given even for size 0.
  if (!bytes.empty()) std::memcpy(room, bytes.data(), bytes.size());
  end_record(file, bytes.size());
}

void write_records(text_record_file& file, const char* bytes, std::size_t size) {
  // Earlier records go first, as these bytes bypass the buffer and would otherwise overtake them.
  flush_pending(file);
  if (file.read_only) io_failure(failure_write_read_only, file.unit);
  if (size > 0 && file.handle.valid() && !platform::write_all(file.handle, bytes, size)) {
    io_failure(failure_write, file.unit);
  }
}

void flush_pending(text_record_file& file) {
  if (!write_pending(file)) io_failure(failure_write, file.unit);
}

}  // namespace gmimp
