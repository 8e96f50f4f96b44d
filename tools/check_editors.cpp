// Checks the four numeric fields of the result files, E15.7, F6.2, F12.5 and F3.1,
// against the independent reference of field_reference.h for every one of the 2^32
// binary32 bit patterns (normal, subnormal, zeros, infinities, NaNs), split over all
// cores. Prints the values checked, the mismatches per field and the first few of them.
// Run by hand: check_editors [first_bits last_bits] (hexadecimal, default: all).
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "field_reference.h"
#include "textio/field_edit.h"

namespace {

struct field {
  const char* name;
  bool exponent;
  int w;
  int d;
};

constexpr field fields[] = {
    {"E15.7", true, 15, 7}, {"F6.2", false, 6, 2}, {"F12.5", false, 12, 5}, {"F3.1", false, 3, 1}};
constexpr int field_count = sizeof fields / sizeof fields[0];

std::atomic<std::uint64_t> mismatch_counts[field_count];
std::atomic<std::uint64_t> checked{0};
std::mutex report_lock;
int reported = 0;

void check_range(std::uint64_t first, std::uint64_t last) {
  std::uint64_t local_mismatches[field_count] = {};
  std::uint64_t local_checked = 0;
  char out[16];
  for (std::uint64_t bits = first; bits <= last; ++bits) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    for (int f = 0; f < field_count; ++f) {
      const field& fd = fields[f];
      std::string want;
      if (fd.exponent) {
        gmimp::exponent_field(out, fd.w, fd.d, x);
        want = gmimp::reference::exponent(x, fd.w, fd.d);
      } else {
        gmimp::fixed_field(out, fd.w, fd.d, x);
        want = gmimp::reference::fixed(x, fd.w, fd.d);
      }
      const std::string got(out, static_cast<std::size_t>(fd.w));
      if (got == want) continue;
      ++local_mismatches[f];
      const std::lock_guard<std::mutex> lock(report_lock);
      if (reported < 20) {
        ++reported;
        std::printf("mismatch %s of %08llx (%.9g): got '%s', want '%s'\n", fd.name,
                    static_cast<unsigned long long>(bits), static_cast<double>(x), got.c_str(),
                    want.c_str());
      }
    }
    ++local_checked;
  }
  for (int f = 0; f < field_count; ++f) mismatch_counts[f] += local_mismatches[f];
  checked += local_checked;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t first = 0;
  std::uint64_t last = 0xFFFFFFFFu;
  if (argc == 3) {
    first = std::strtoull(argv[1], nullptr, 16);
    last = std::strtoull(argv[2], nullptr, 16);
  }
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  // Small slices handed out in turn, so that slow regions (long printf expansions) do
  // not leave cores idle.
  constexpr std::uint64_t slice = 1u << 20;
  std::atomic<std::uint64_t> next{first};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (;;) {
        const std::uint64_t begin = next.fetch_add(slice);
        if (begin > last) return;
        check_range(begin, std::min(last, begin + slice - 1));
      }
    });
  }
  // Progress on standard error about every half minute: a full run takes a while.
  std::atomic<bool> done{false};
  std::thread progress([&] {
    const double total = static_cast<double>(last - first + 1);
    int ticks = 0;
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      if (++ticks % 120 != 0) continue;
      std::fprintf(stderr, "%5.1f%% checked\n",
                   100.0 * static_cast<double>(checked.load()) / total);
    }
  });
  for (auto& worker : workers) worker.join();
  done = true;
  progress.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("bit patterns %08llx to %08llx, %u threads, %.0f s\n",
              static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
              threads, seconds);
  std::printf("values checked: %llu\n", static_cast<unsigned long long>(checked.load()));
  std::uint64_t total = 0;
  for (int f = 0; f < field_count; ++f) {
    std::printf("%-6s mismatches: %llu\n", fields[f].name,
                static_cast<unsigned long long>(mismatch_counts[f].load()));
    total += mismatch_counts[f];
  }
  return total == 0 ? 0 : 1;
}
