// The physical limit of a result-file run: the fastest this file system takes the bytes
// of `files` files of `bytes_per_file` bytes each, written one after the other from a
// buffer of result-like lines prepared before the clock starts. Each pass starts from the
// state a gmimp run starts from: the files of the pass before removed, then sync. One
// pass a write size, for every size from 256 KiB to 16 MiB (powers of two), `rounds`
// times over; prints a line for each pass ("write size KiB, seconds") and then
// "best KiB seconds", the fastest pass.
//
//   write_limit DIR FILES BYTES_PER_FILE [LINE_LENGTH [ROUNDS]]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t smallest_write = std::size_t{256} << 10;
constexpr std::size_t largest_write = std::size_t{16} << 20;

// Lines that look like result records, so the data is not trivially compressible by
// any layer below.
std::vector<char> result_like_lines(std::size_t bytes, std::size_t line_length) {
  std::vector<char> buffer(bytes);
  unsigned state = 12345;
  for (std::size_t i = 0; i < bytes; ++i) {
    const std::size_t column = i % (line_length + 2);
    if (column == line_length) {
      buffer[i] = '\r';
    } else if (column == line_length + 1) {
      buffer[i] = '\n';
    } else {
      state = state * 1103515245u + 12345u;
      buffer[i] = column % 15 < 4 ? ' ' : static_cast<char>('0' + (state >> 16) % 10);
    }
  }
  return buffer;
}

std::string file_path(const std::string& dir, long f) {
  return dir + "/write_limit_" + std::to_string(f) + ".dat";
}

// The clean state of a run: no file of an earlier pass, nothing left to write back.
void clean(const std::string& dir, long files) {
  for (long f = 0; f < files; ++f) ::unlink(file_path(dir, f).c_str());
  ::sync();
}

// Seconds to write the files in writes of `size` bytes, or a negative number after a
// failure (reported on standard error).
double timed_pass(const std::string& dir, long files, long long bytes_per_file,
                  const std::vector<char>& buffer, std::size_t size) {
  const auto start = std::chrono::steady_clock::now();
  for (long f = 0; f < files; ++f) {
    const std::string path = file_path(dir, f);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
      std::perror(path.c_str());
      return -1.0;
    }
    long long left = bytes_per_file;
    while (left > 0) {
      const std::size_t n =
          left < static_cast<long long>(size) ? static_cast<std::size_t>(left) : size;
      if (::write(fd, buffer.data(), n) != static_cast<ssize_t>(n)) {
        std::perror("write");
        ::close(fd);
        return -1.0;
      }
      left -= static_cast<long long>(n);
    }
    ::close(fd);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DIR FILES BYTES_PER_FILE [LINE_LENGTH [ROUNDS]]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const long files = std::atol(argv[2]);
  const long long bytes_per_file = std::atoll(argv[3]);
  const std::size_t line_length = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 1050;
  const int rounds = argc > 5 ? std::atoi(argv[5]) : 1;

  const std::vector<char> buffer = result_like_lines(largest_write, line_length);
  double best = -1.0;
  std::size_t best_size = 0;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t size = smallest_write; size <= largest_write; size *= 2) {
      clean(dir, files);
      const double seconds = timed_pass(dir, files, bytes_per_file, buffer, size);
      if (seconds < 0) return 1;
      std::printf("%zu %.3f\n", size >> 10, seconds);
      if (best < 0 || seconds < best) {
        best = seconds;
        best_size = size;
      }
    }
  }
  clean(dir, files);
  std::printf("best %zu %.3f\n", best_size >> 10, best);
  return 0;
}
