// Prints a digest of the results of ln, log10, exp and exp10 (and of exp_array and
// ln_array) over every n-th of the 2^32 binary32 arguments. Builds with other compilers,
// optimisation levels or C libraries (the Windows build under Wine) give the same bits
// exactly when they print the same digests; this needs no MPFR, so it runs wherever the
// program does. Run by hand: elementary_digest [n] (default 1: all arguments).
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <thread>
#include <vector>

#include "numeric/elementary.h"

namespace {

namespace el = gmimp::elementary;

// A 64-bit mix of one argument and its result; the digest is the sum of the mixes, so
// that it does not depend on the order the threads take the arguments in.
std::uint64_t mix(std::uint32_t argument, std::uint32_t result) {
  std::uint64_t z = (std::uint64_t{argument} << 32 | result) + 0x9e3779b97f4a7c15u;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

struct Digests {
  std::uint64_t scalar[4] = {};
  std::uint64_t array[2] = {};
};

constexpr float (*scalar_functions[4])(float) = {el::ln, el::log10, el::exp, el::exp10};
constexpr void (*array_functions[2])(std::span<const float>, std::span<float>) = {el::ln_array,
                                                                                  el::exp_array};
constexpr const char* scalar_names[4] = {"ln", "log10", "exp", "exp10"};
constexpr const char* array_names[2] = {"ln_array", "exp_array"};

void digest_chunk(std::uint64_t first, std::uint64_t end, std::uint64_t stride, Digests& d) {
  std::vector<float> x;
  std::vector<std::uint32_t> bits;
  for (std::uint64_t i = first; i < end; ++i) {
    bits.push_back(static_cast<std::uint32_t>(i * stride));
    x.push_back(std::bit_cast<float>(bits.back()));
  }
  for (int f = 0; f < 4; ++f) {
    for (std::size_t i = 0; i < x.size(); ++i)
      d.scalar[f] += mix(bits[i], std::bit_cast<std::uint32_t>(scalar_functions[f](x[i])));
  }
  std::vector<float> y(x.size());
  for (int f = 0; f < 2; ++f) {
    array_functions[f](x, y);
    for (std::size_t i = 0; i < x.size(); ++i)
      d.array[f] += mix(bits[i], std::bit_cast<std::uint32_t>(y[i]));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t stride = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : 1;
  if (stride == 0) {
    std::fprintf(stderr, "usage: elementary_digest [n]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t count = ((std::uint64_t{1} << 32) + stride - 1) / stride;
  constexpr std::uint64_t chunk = 1 << 16;
  std::atomic<std::uint64_t> next{0};
  const unsigned n_threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Digests> per_thread(n_threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < n_threads; ++t) {
    workers.emplace_back([&, t] {
      for (;;) {
        const std::uint64_t first = next.fetch_add(chunk);
        if (first >= count) return;
        digest_chunk(first, std::min(count, first + chunk), stride, per_thread[t]);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  Digests total;
  for (const Digests& d : per_thread) {
    for (int f = 0; f < 4; ++f) total.scalar[f] += d.scalar[f];
    for (int f = 0; f < 2; ++f) total.array[f] += d.array[f];
  }
  std::printf("every %llu-th of the 2^32 arguments (%llu)\n",
              static_cast<unsigned long long>(stride), static_cast<unsigned long long>(count));
  for (int f = 0; f < 4; ++f)
    std::printf("%-9s %016llx\n", scalar_names[f],
                static_cast<unsigned long long>(total.scalar[f]));
  for (int f = 0; f < 2; ++f)
    std::printf("%-9s %016llx\n", array_names[f], static_cast<unsigned long long>(total.array[f]));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "%.1f s\n", seconds);
  return 0;
}
