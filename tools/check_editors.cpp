// Checks the four numeric fields of the result files, E15.7, F6.2, F12.5 and F3.1,
// against the independent reference of field_reference.h for every one of the 2^32
// binary32 bit patterns (normal, subnormal, zeros, infinities, NaNs), split over all
// cores. Prints the values checked, the mismatches per field and the first few of them.
//
// With --lanes, checks instead every vector form of the E15.7 rows (exponent_fields.h)
// that this processor runs against the scalar editor (or only the form named by
// --form): for every bit pattern b, the row of the 70 patterns from b on (wrapping at
// 2^32), so that every value is edited at every place of a row, in every lane of every
// group. Prints the rows checked, the rows that differ per form, and the forms of the
// build that this processor cannot run.
//
// Run by hand: check_editors [--lanes [--form NAME]] [first_bits last_bits]
// (hexadecimal, default: all).
// A build without threads (WebAssembly) checks on one core: tools/check-wasm.mjs runs it
// over all the bit patterns in parallel Node processes, a range each.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <span>
#include <string>
#include <vector>
#if !defined(GMIMP_NO_THREADS)
#include <thread>
#endif

#include "field_reference.h"
#include "processor/instruction_sets.h"
#include "run/program_forms.h"
#include "textio/exponent_fields.h"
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
#if defined(GMIMP_NO_THREADS)
struct NoLock {
  void lock() {}
  void unlock() {}
};
using ReportLock = NoLock;
#else
using ReportLock = std::mutex;
#endif
ReportLock report_lock;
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
      const std::lock_guard<ReportLock> lock(report_lock);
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

// --lanes: the rows from every bit pattern in [first, last] on, by every vector form
// checked, against the scalar fields of the same patterns.
constexpr std::size_t row_length = 70;
constexpr std::size_t form_slots = 8;
std::vector<gmimp::RowForm> checked_forms;
std::atomic<std::uint64_t> rows_checked{0};
std::atomic<std::uint64_t> row_mismatches[form_slots];

void check_lanes(std::uint64_t first, std::uint64_t last) {
  const std::size_t count = last - first + 1;
  std::vector<float> values(count + row_length - 1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = std::bit_cast<float>(static_cast<std::uint32_t>(first + i));
  }
  std::vector<char> scalar(15 * values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    gmimp::exponent_field(&scalar[15 * i], 15, 7, values[i]);
  }
  std::uint64_t local_mismatches[form_slots] = {};
  char row[15 * row_length];
  for (std::size_t start = 0; start < count; ++start) {
    const std::span<const float> window(values.data() + start, row_length);
    for (std::size_t e = 0; e < checked_forms.size(); ++e) {
      checked_forms[e].functions(row, window);
      if (std::memcmp(row, &scalar[15 * start], sizeof row) == 0) continue;
      ++local_mismatches[e];
      const std::lock_guard<ReportLock> lock(report_lock);
      if (reported < 20) {
        ++reported;
        std::size_t i = 0;
        while (std::memcmp(row + 15 * i, &scalar[15 * (start + i)], 15) == 0) ++i;
        std::printf(
            "mismatch %.*s in the row from %08llx, place %zu (%08x): got '%.15s', "
            "want '%.15s'\n",
            static_cast<int>(checked_forms[e].name.size()), checked_forms[e].name.data(),
            static_cast<unsigned long long>((first + start) & 0xFFFFFFFFu), i,
            std::bit_cast<std::uint32_t>(window[i]), row + 15 * i, &scalar[15 * (start + i)]);
      }
    }
  }
  for (std::size_t e = 0; e < form_slots; ++e) row_mismatches[e] += local_mismatches[e];
  rows_checked += count;
}

#if defined(GMIMP_NO_THREADS)
unsigned thread_count() { return 1; }

// Runs `check` over [first, last] in slices, one after the other. Returns the seconds
// taken.
template <class Check>
double run_on_all_cores(std::uint64_t first, std::uint64_t last, std::uint64_t slice,
                        const std::atomic<std::uint64_t>& /*done_count*/, Check check) {
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t begin = first; begin <= last; begin += slice) {
    check(begin, std::min(last, begin + slice - 1));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
#else
unsigned thread_count() { return std::max(1u, std::thread::hardware_concurrency()); }

// Runs `check` over [first, last] in small slices handed out in turn to all cores, so
// that slow regions (long printf expansions) do not leave cores idle, with a progress
// line on standard error about every half minute. Returns the seconds taken.
template <class Check>
double run_on_all_cores(std::uint64_t first, std::uint64_t last, std::uint64_t slice,
                        const std::atomic<std::uint64_t>& done_count, Check check) {
  const unsigned threads = thread_count();
  std::atomic<std::uint64_t> next{first};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (;;) {
        const std::uint64_t begin = next.fetch_add(slice);
        if (begin > last) return;
        check(begin, std::min(last, begin + slice - 1));
      }
    });
  }
  std::atomic<bool> done{false};
  std::thread progress([&] {
    const double total = static_cast<double>(last - first + 1);
    int ticks = 0;
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      if (++ticks % 120 != 0) continue;
      std::fprintf(stderr, "%5.1f%% checked\n",
                   100.0 * static_cast<double>(done_count.load()) / total);
    }
  });
  for (auto& worker : workers) worker.join();
  done = true;
  progress.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

#endif

}  // namespace

// The vector forms --lanes checks: those this processor runs, or the one named. Prints
// the forms of the build it cannot run; false when the named form is not one it runs.
bool choose_checked_forms(const char* named) {
  bool found = named == nullptr;
  for (const gmimp::RowForm& form : gmimp::exponent_15_7_forms()) {
    if (form.needs == 0) continue;  // the scalar editor, the reference
    if (const std::string lacking = gmimp::processor::lacking_here(form.needs); !lacking.empty()) {
      std::printf("%-7.*s not run here: this processor lacks %s\n",
                  static_cast<int>(form.name.size()), form.name.data(), lacking.c_str());
      continue;
    }
    if (named != nullptr && form.name != named) continue;
    found = true;
    checked_forms.push_back(form);
  }
  return found && checked_forms.size() <= form_slots;
}

int main(int argc, char** argv) {
  if (gmimp::refuse_unmet_forms_request("check_editors")) return 2;
  const bool lanes = argc > 1 && std::strcmp(argv[1], "--lanes") == 0;
  const bool one_form = lanes && argc > 3 && std::strcmp(argv[2], "--form") == 0;
  const int range_at = one_form ? 4 : lanes ? 2 : 1;
  std::uint64_t first = 0;
  std::uint64_t last = 0xFFFFFFFFu;
  if (argc == range_at + 2) {
    first = std::strtoull(argv[range_at], nullptr, 16);
    last = std::strtoull(argv[range_at + 1], nullptr, 16);
  } else if (argc != range_at) {
    std::fprintf(stderr, "usage: check_editors [--lanes [--form NAME]] [first_bits last_bits]\n");
    return 2;
  }
  const unsigned threads = thread_count();

  if (lanes) {
    if (!choose_checked_forms(one_form ? argv[3] : nullptr)) {
      std::fprintf(stderr, "check_editors: this processor runs no vector form %s\n", argv[3]);
      return 2;
    }
    const double seconds = run_on_all_cores(first, last, 1u << 16, rows_checked, check_lanes);
    std::printf("rows of %zu from bit patterns %08llx to %08llx, %u threads, %.0f s\n", row_length,
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
                threads, seconds);
    std::printf("rows checked: %llu\n", static_cast<unsigned long long>(rows_checked.load()));
    std::uint64_t total = 0;
    for (std::size_t e = 0; e < checked_forms.size(); ++e) {
      std::printf("%-6.*s rows differing from the scalar editor: %llu\n",
                  static_cast<int>(checked_forms[e].name.size()), checked_forms[e].name.data(),
                  static_cast<unsigned long long>(row_mismatches[e].load()));
      total += row_mismatches[e];
    }
    if (checked_forms.empty()) std::printf("no vector form checked: this build runs none here\n");
    return total == 0 ? 0 : 1;
  }

  const double seconds = run_on_all_cores(first, last, 1u << 20, checked, check_range);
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
