// Files and the console streams through the POSIX calls: the POSIX side of the platform
// layer, and the WASI side too, whose C library (wasi-libc) offers the same calls over
// the directories the host grants.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <vector>
#if !defined(GMIMP_NO_THREADS)
#include <system_error>
#include <thread>
#endif

#include "platform/platform.h"

namespace gmimp::platform {
namespace {

int descriptor(FileHandle file) { return static_cast<int>(file.value); }

OpenError classify(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return OpenError::not_found;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return OpenError::access_denied;
    case ENXIO:
    case ENODEV:
      return OpenError::no_device;
    case EEXIST:
      return OpenError::already_exists;
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
    case EILSEQ:
      return OpenError::bad_name;
    default:
      return OpenError::other;
  }
}

// True for the refusals after which reading alone may still be granted.
bool read_only_may_help(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

bool write_fully(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

#if !defined(GMIMP_NO_THREADS)
// Whether all `size` bytes of the file were read into `out` at their offsets, in parts of
// at least `smallest_part` bytes on up to one thread a core; false for a short file, where
// nothing is worth a thread, and for a part that could not be read whole (the file shrank
// or refused a read: the bytes are then read again one after the other).
bool read_in_parts(int fd, char* out, std::size_t size) {
  constexpr std::size_t smallest_part = std::size_t{2} << 20;
  const std::size_t parts = std::min<std::size_t>(available_cores(), size / smallest_part);
  if (parts < 2) return false;
  std::vector<char> whole(parts, 0);
  const auto read_part = [&](std::size_t k) {
    std::size_t at = size / parts * k;
    const std::size_t end = k + 1 == parts ? size : size / parts * (k + 1);
    while (at < end) {
      const ssize_t n = ::pread(fd, out + at, end - at, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
    whole[k] = 1;
  };
  std::vector<std::thread> readers;
  std::size_t started = 1;
  try {
    for (; started < parts; ++started) readers.emplace_back(read_part, started);
  } catch (const std::system_error&) {
    // The system starts no more threads (a limit on processes): this one reads the rest.
  }
  for (std::size_t k = started; k < parts; ++k) read_part(k);
  read_part(0);
  for (std::thread& reader : readers) reader.join();
  return std::find(whole.begin(), whole.end(), 0) == whole.end();
}
#endif

}  // namespace

OpenResult open_read_write(const std::string& path, bool create_missing) {
  OpenResult result;
  if (create_missing) {
    // Only an open that finds nothing at the path makes a file; any refusal of this one
    // leaves the answer to the open below, as if it had not been tried.
    const int made = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
    if (made >= 0) {
      result.handle.value = made;
      result.created = true;
      return result;
    }
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create_missing ? O_CREAT : 0), 0666);
  if (fd >= 0) {
    result.handle.value = fd;
    return result;
  }
  const int first_error = errno;
  if (read_only_may_help(first_error)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      result.handle.value = fd;
      result.read_only = true;
      return result;
    }
  }
  result.error = classify(first_error);
  return result;
}

OpenError change_directory(const std::string& path) {
  if (::chdir(path.c_str()) == 0) return OpenError::none;
  return classify(errno);
}

std::string full_path(const std::string& path) {
  std::string joined;
  if (path.empty() || path.front() != '/') {
    std::vector<char> cwd(4096);
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
      if (errno != ERANGE) break;
      cwd.resize(cwd.size() * 2);
    }
    joined = cwd.data();
    joined += '/';
  }
  joined += path;

  // Lexical normalisation: drop empty and "." components, let ".." remove its parent.
  std::vector<std::string_view> parts;
  std::string_view rest = joined;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (const std::string_view part : parts) {
    result += '/';
    result += part;
  }
  return result.empty() ? "/" : result;
}

bool read_whole_file(FileHandle file, FileBytes& bytes) {
  const int fd = descriptor(file);
  bytes = {};
  if (::lseek(fd, 0, SEEK_SET) < 0 && errno != ESPIPE) return false;
  struct stat info {};
  const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
  constexpr std::size_t chunk = std::size_t{1} << 16;
  if (sized) {
    // With room for a read past the end, which finds that the file has not grown.
    const auto size = static_cast<std::size_t>(info.st_size);
    bytes.room(size + chunk);
    // A long site list fills a block of megabytes at once: in large pages, it costs a few
    // page faults to fill and is given back as quickly when the file is closed.
    advise_large_block(bytes.data.get(), bytes.capacity);
#if !defined(GMIMP_NO_THREADS)
    if (read_in_parts(fd, bytes.data.get(), size)) {
      bytes.size = size;
      if (::lseek(fd, info.st_size, SEEK_SET) < 0) return false;  // for what may follow
    }
#endif
  }
  for (;;) {
    const ssize_t n = ::read(fd, bytes.room(chunk), chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes.size += static_cast<std::size_t>(n);
  }
}

bool write_all(FileHandle file, const char* bytes, std::size_t size) {
  return write_fully(descriptor(file), bytes, size);
}

bool same_file(FileHandle a, FileHandle b) {
  struct stat first {};
  struct stat second {};
  if (::fstat(descriptor(a), &first) != 0 || ::fstat(descriptor(b), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool cut_to_empty(FileHandle file) {
  const int fd = descriptor(file);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return true;
  return ::ftruncate(fd, 0) == 0;
}

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool cut_at_position(FileHandle file) {
  const int fd = descriptor(file);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return true;  // devices and pipes have nothing to cut
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return false;
  return ::ftruncate(fd, position) == 0;
}

void close_file(FileHandle file) {
  if (file.valid()) ::close(descriptor(file));
}

bool write_standard_output(std::string_view bytes) {
  return write_fully(STDOUT_FILENO, bytes.data(), bytes.size());
}

bool write_standard_error(std::string_view bytes) {
  return write_fully(STDERR_FILENO, bytes.data(), bytes.size());
}

bool read_standard_input_byte(char& byte) {
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace gmimp::platform
