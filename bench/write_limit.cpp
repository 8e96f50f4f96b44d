// The physical limit of a result-file run: writes `files` files of `bytes_per_file`
// bytes each, one after the other, in large writes from a buffer of result-like lines
// prepared before the clock starts. Prints the seconds spent writing.
//
//   write_limit DIR FILES BYTES_PER_FILE [LINE_LENGTH]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DIR FILES BYTES_PER_FILE [LINE_LENGTH]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const long files = std::atol(argv[2]);
  const long long bytes_per_file = std::atoll(argv[3]);
  const std::size_t line_length = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 1050;

  // 4 MiB of lines that look like result records, so the data is not trivially
  // compressible by any layer below.
  constexpr std::size_t chunk = std::size_t{4} << 20;
  std::vector<char> buffer(chunk);
  unsigned state = 12345;
  for (std::size_t i = 0; i < chunk; ++i) {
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

  const auto start = std::chrono::steady_clock::now();
  for (long f = 0; f < files; ++f) {
    const std::string path = dir + "/write_limit_" + std::to_string(f) + ".dat";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
      std::perror(path.c_str());
      return 1;
    }
    long long left = bytes_per_file;
    while (left > 0) {
      const std::size_t n =
          left < static_cast<long long>(chunk) ? static_cast<std::size_t>(left) : chunk;
      if (::write(fd, buffer.data(), n) != static_cast<ssize_t>(n)) {
        std::perror("write");
        return 1;
      }
      left -= static_cast<long long>(n);
    }
    ::close(fd);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.3f\n", seconds);
  return 0;
}
