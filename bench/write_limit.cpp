// The physical limit of a result-file run: the fastest this file system takes the bytes
// of `files` files of `bytes_per_file` bytes each, written from a buffer of result-like
// lines prepared before the clock starts, in two ways:
//   one   one thread writes the files one after the other;
//   side  one thread per file, all files side by side (the kernel serialises the
//         buffered writes of one file, not those of different files).
// Each pass starts from the state a gmimp run starts from: the files of the pass before
// removed, then sync. One pass a way and a write size, for every size from 256 KiB to
// 16 MiB (powers of two), `rounds` times over. Prints a line for each pass
// ("one|side KiB seconds"), then for each way "best one|side KiB seconds", its fastest
// pass, and last "best KiB seconds", the fastest of all (the limit).
//
//   write_limit DIR FILES BYTES_PER_FILE [LINE_LENGTH [ROUNDS [WAYS]]]
//
// WAYS is "one", "side" or "one,side" (the default). With a single file both ways write
// the same way, and only "one" is measured.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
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

// Writes file `f` in writes of `size` bytes; false after a failure (reported on
// standard error).
bool write_file(const std::string& dir, long f, long long bytes, const std::vector<char>& buffer,
                std::size_t size) {
  const std::string path = file_path(dir, f);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    std::perror(path.c_str());
    return false;
  }
  long long left = bytes;
  while (left > 0) {
    const std::size_t n =
        left < static_cast<long long>(size) ? static_cast<std::size_t>(left) : size;
    if (::write(fd, buffer.data(), n) != static_cast<ssize_t>(n)) {
      std::perror("write");
      ::close(fd);
      return false;
    }
    left -= static_cast<long long>(n);
  }
  ::close(fd);
  return true;
}

enum class Way { one, side };

// Seconds to write the files in writes of `size` bytes the given way, or a negative
// number after a failure.
double timed_pass(Way way, const std::string& dir, long files, long long bytes_per_file,
                  const std::vector<char>& buffer, std::size_t size) {
  const auto start = std::chrono::steady_clock::now();
  bool written = true;
  if (way == Way::one) {
    for (long f = 0; f < files && written; ++f) {
      written = write_file(dir, f, bytes_per_file, buffer, size);
    }
  } else {
    std::vector<char> ok(static_cast<std::size_t>(files), 0);
    std::vector<std::thread> writers;
    for (long f = 0; f < files; ++f) {
      writers.emplace_back([&, f] {
        ok[static_cast<std::size_t>(f)] = write_file(dir, f, bytes_per_file, buffer, size) ? 1 : 0;
      });
    }
    for (std::thread& writer : writers) writer.join();
    for (const char o : ok) written = written && o != 0;
  }
  if (!written) return -1.0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Best {
  double seconds = -1.0;
  std::size_t size = 0;
  void take(double s, std::size_t at) {
    if (seconds < 0 || s < seconds) {
      seconds = s;
      size = at;
    }
  }
};

const char* name_of(Way way) { return way == Way::one ? "one" : "side"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DIR FILES BYTES_PER_FILE [LINE_LENGTH [ROUNDS [WAYS]]]\n",
                 argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const long files = std::atol(argv[2]);
  const long long bytes_per_file = std::atoll(argv[3]);
  const std::size_t line_length = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 1050;
  const int rounds = argc > 5 ? std::atoi(argv[5]) : 1;
  const std::string_view ways_asked = argc > 6 ? argv[6] : "one,side";
  std::vector<Way> ways;
  if (ways_asked.find("one") != std::string_view::npos) ways.push_back(Way::one);
  if (ways_asked.find("side") != std::string_view::npos && files > 1) ways.push_back(Way::side);
  if (ways.empty()) ways.push_back(Way::one);

  const std::vector<char> buffer = result_like_lines(largest_write, line_length);
  Best best[2];
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t size = smallest_write; size <= largest_write; size *= 2) {
      for (const Way way : ways) {
        clean(dir, files);
        const double seconds = timed_pass(way, dir, files, bytes_per_file, buffer, size);
        if (seconds < 0) return 1;
        std::printf("%s %zu %.3f\n", name_of(way), size >> 10, seconds);
        std::fflush(stdout);
        best[static_cast<int>(way)].take(seconds, size);
      }
    }
  }
  clean(dir, files);
  Best overall;
  for (const Way way : ways) {
    const Best& b = best[static_cast<int>(way)];
    std::printf("best %s %zu %.3f\n", name_of(way), b.size >> 10, b.seconds);
    overall.take(b.seconds, b.size);
  }
  std::printf("best %zu %.3f\n", overall.size >> 10, overall.seconds);
  return 0;
}
