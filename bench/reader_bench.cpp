// Reading speed of the free-form reader: a control file with a long site list (five items
// per record), and the record count of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "inputs/coefficient_table_reader.h"
#include "inputs/control_file.h"
#include "textio/free_form.h"

namespace gmimp {
namespace {

// Builds the input in memory, so no disk access is timed. The count n is written ahead of the
// records and must match the number the loop appends.
std::string control_with_sites(int n) {
  std::string text =
      "Mw:\n6.5\nEvent type:\nM\nFault type:\nSS\nSite classes:\nI\nII\nIII\n"
      "Distance grid\n  nearest, farthest\n  and the number\nRrup_min Rrup_max No.dis1\n"
      "1.0 200.0 50\nSpecific sites:\n1\nNumber of sites:\n";
  text += std::to_string(n) + "\n";
  for (int i = 0; i < 7; ++i) text += "caption\n";
  const char* fault[] = {"SS", "TF", "NF", "U"};
  const char* site[] = {"I", "II", "III"};
  char line[96];
  for (int j = 0; j < n; ++j) {
    // Fields cycle with different periods, so neighbouring records differ: j = 5 gives 4.5, TF, M,
    // III, 1.05. A record takes about 30 characters, well within the buffer, so the returned
    // length is the length appended.
    const int written =
        std::snprintf(line, sizeof line, "%.1f   %s   M    %s    %.2f\n", 4.0 + (j % 38) * 0.1,
                      fault[j % 4], site[j % 3], 1.0 + (j % 19999) * 0.01);
    text.append(line, static_cast<std::size_t>(written));
  }
  return text;
}

const std::string& million_sites() {
  // Built on the first call and kept; both benchmarks call this before their loops, which leaves
  // the construction untimed.
  static const std::string text = control_with_sites(1000000);
  return text;
}

void BM_ReadMillionSiteRecords(benchmark::State& state) {
  const std::string& bytes = million_sites();
  // The site list is reserved once, as a run reserves it before the reading.
  SiteList sites(1000000);
  for (auto _ : state) {
    // Each pass needs a fresh source, because the three reads below share it and follow the order
    // of the text.
    RecordSource file;
    file.bytes = bytes;
    ControlValues values;
    RunMode mode;
    (void)read_control_values(file, values);
    (void)read_mode(file, mode);
    SiteListFindings found;
    (void)read_site_records(file, sites, found, static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(values.Mw);
    benchmark::DoNotOptimize(sites.back().Rrup);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["records"] = 1000000;
}
// The argument is the thread count handed to the reader, not the benchmark library's own
// threading. Wall-clock time is used because the main thread's CPU time would leave out work done
// on other threads.
BENCHMARK(BM_ReadMillionSiteRecords)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->UseRealTime();

void BM_CountMillionRecords(benchmark::State& state) {
  const std::string& bytes = million_sites();
  for (auto _ : state) {
    RecordSource file;
    file.bytes = bytes;
    benchmark::DoNotOptimize(count_records(file));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CountMillionRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gmimp

BENCHMARK_MAIN();
