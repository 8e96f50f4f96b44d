// Reading result files for gmimp-plot: parsing and thinning a distance-grid file into
// the curves of its figures, and copying it into the tidy CSV. Reports bytes per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "plot/result_collectors.h"
#include "plot/tidy_csv.h"
#include "results/result_reading.h"

namespace {

// A grid file of `lines` distances from 1 to 200 km with values of every sign and scale.
std::string grid_file(int lines) {
  std::string file = "          Rrup ";
  for (int block = 0; block < 3; ++block) {
    for (int i = 0; i < 23; ++i) {
      std::string label = "SA(" + std::to_string(i) + "s)";
      label.resize(15, ' ');
      file += label;
    }
  }
  file += "\r\n";
  char field[32];
  for (int j = 0; j < lines; ++j) {
    const double r = std::pow(200.0, static_cast<double>(j) / (lines - 1));
    std::snprintf(field, sizeof field, "  0.%07dE+%02d",
                  static_cast<int>(r * 1e7 / std::pow(10.0, std::floor(std::log10(r)) + 1)),
                  static_cast<int>(std::floor(std::log10(r))) + 1);
    file += field;
    for (int k = 0; k < 69; ++k) {
      std::snprintf(field, sizeof field, "  0.%07dE-%02d", 1000000 + (j * 7 + k * 131) % 9000000,
                    1 + k % 5);
      file += field;
    }
    file += "\r\n";
  }
  return file;
}

const std::string& sample() {
  static const std::string file = grid_file(100000);
  return file;
}

void BM_ReadAndThinGridFile(benchmark::State& state) {
  const std::string& file = sample();
  for (auto _ : state) {
    gmimp::plot::GridCollector grid("GMIMPs_7.0-M-TF-II.dat", {"7.0", "M", "TF", "II"});
    gmimp::read_result_bytes(file, grid);
    benchmark::DoNotOptimize(grid.lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ReadAndThinGridFile)->Unit(benchmark::kMillisecond);

void BM_CopyGridFileIntoCsv(benchmark::State& state) {
  const std::string& file = sample();
  // Written under its temporary name in the temporary folder, and removed again.
  const std::filesystem::path place = std::filesystem::temp_directory_path() / "gmimp-bench.csv";
  for (auto _ : state) {
    gmimp::plot::StagedOutput output;
    gmimp::plot::TidyCsv csv(output, place);
    csv.begin_file("GMIMPs_7.0-M-TF-II.dat", {"7.0", "M", "TF", "II"});
    gmimp::read_result_bytes(file, csv);
    csv.close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_CopyGridFileIntoCsv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
