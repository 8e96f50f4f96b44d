// Speed of the field editors. E15.7 is the field of every result value (70 to a line);
// it is measured one field at a time (exponent_field), in rows of 70 by every way of
// exponent_15_7_fields this processor runs (the scalar editor, SSE2, AVX2), and against
// std::to_chars and snprintf producing the same seven significant digits, on random
// finite values of both signs spanning 1e-30 to 1e30. The summary at the end gives
// nanoseconds per field, the fastest of the repetitions, and the ratios to snprintf and
// to_chars.
//
// Run: field_edit_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "processor/instruction_sets.h"
#include "run/program_forms.h"
#include "textio/exponent_fields.h"
#include "textio/field_edit.h"

namespace {

constexpr int values_per_pass = 4096;

// Log-uniform magnitudes in [10^low, 10^high], random signs, fixed seed.
std::vector<float> random_values(double low, double high, bool signs) {
  std::mt19937_64 generator(12345);
  std::uniform_real_distribution<double> exponent(low, high);
  std::vector<float> values(values_per_pass);
  for (float& x : values) {
    x = static_cast<float>(std::pow(10.0, exponent(generator)));
    if (signs && (generator() & 1) != 0) x = -x;
  }
  return values;
}

const std::vector<float>& result_values() {
  static const std::vector<float> values = random_values(-30.0, 30.0, true);
  return values;
}

template <class Edit>
void run_fields(benchmark::State& state, const std::vector<float>& values, Edit edit) {
  char line[70 * 16];
  for (auto _ : state) {
    int column = 0;
    for (const float x : values) {
      edit(line + 15 * column, x);
      column = column == 69 ? 0 : column + 1;
    }
    benchmark::DoNotOptimize(line);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void E15_7_exponent_field(benchmark::State& state) {
  run_fields(state, result_values(),
             [](char* out, float x) { gmimp::exponent_field(out, 15, 7, x); });
}
BENCHMARK(E15_7_exponent_field);

// Rows of 70 fields, as a grid line edits them, by one form of the E15.7 rows.
void E15_7_rows(benchmark::State& state, gmimp::RowEditor edit) {
  const std::vector<float>& values = result_values();
  constexpr std::size_t row = 70;
  char line[row * 15];
  for (auto _ : state) {
    for (std::size_t first = 0; first < values.size(); first += row) {
      const std::size_t count = std::min(row, values.size() - first);
      edit(line, std::span(values).subspan(first, count));
      benchmark::DoNotOptimize(line);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void E15_7_to_chars(benchmark::State& state) {
  run_fields(state, result_values(), [](char* out, float x) {
    std::to_chars(out, out + 16, x, std::chars_format::scientific, 6);
  });
}
BENCHMARK(E15_7_to_chars);

void E15_7_snprintf(benchmark::State& state) {
  run_fields(state, result_values(),
             [](char* out, float x) { std::snprintf(out, 16, "%.6E", static_cast<double>(x)); });
}
BENCHMARK(E15_7_snprintf);

void F6_2_fixed_field(benchmark::State& state) {
  static const std::vector<float> values = random_values(-2.0, 3.0, true);
  run_fields(state, values, [](char* out, float x) { gmimp::fixed_field(out, 6, 2, x); });
}
BENCHMARK(F6_2_fixed_field);

void F12_5_fixed_field(benchmark::State& state) {
  static const std::vector<float> values = random_values(-1.0, 6.0, false);
  run_fields(state, values, [](char* out, float x) { gmimp::fixed_field(out, 12, 5, x); });
}
BENCHMARK(F12_5_fixed_field);

void F3_1_fixed_field(benchmark::State& state) {
  static const std::vector<float> values = random_values(0.6, 0.9, false);
  run_fields(state, values, [](char* out, float x) { gmimp::fixed_field(out, 3, 1, x); });
}
BENCHMARK(F3_1_fixed_field);

// The console table as usual, and for the summary the nanoseconds per field of every
// benchmark, the fastest of its repetitions (--benchmark_repetitions=N): on a busy machine
// the fastest run is the one least disturbed.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns_per_field;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name().substr(0, run.benchmark_name().find('/'));
      const double ns =
          run.real_accumulated_time * 1e9 / (static_cast<double>(run.iterations) * values_per_pass);
      const auto known = ns_per_field.find(name);
      if (known == ns_per_field.end() || ns < known->second) ns_per_field[name] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (gmimp::refuse_unmet_forms_request("field_edit_bench")) return 2;
  // Every form of the rows this processor runs; those it cannot are named.
  for (const gmimp::RowForm& form : gmimp::exponent_15_7_forms()) {
    if (const std::string lacking = gmimp::processor::lacking_here(form.needs); !lacking.empty()) {
      std::printf("E15_7_rows_%.*s: not run, this processor lacks %s\n",
                  static_cast<int>(form.name.size()), form.name.data(), lacking.c_str());
      continue;
    }
    benchmark::RegisterBenchmark(("E15_7_rows_" + std::string(form.name)).c_str(), E15_7_rows,
                                 form.functions);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nns per field:\n");
  for (const auto& [name, ns] : reporter.ns_per_field)
    std::printf("  %-24s %8.2f\n", name.c_str(), ns);
  const auto ns = [&](const std::string& name) {
    const auto found = reporter.ns_per_field.find(name);
    return found == reporter.ns_per_field.end() ? 0.0 : found->second;
  };
  const double by_printf = ns("E15_7_snprintf");
  const double by_to_chars = ns("E15_7_to_chars");
  for (const auto& [name, time] : reporter.ns_per_field) {
    if (!name.starts_with("E15_7_") || name == "E15_7_snprintf" || time <= 0) continue;
    if (name == "E15_7_to_chars") continue;
    std::printf("%-24s snprintf / it = %5.1f, to_chars / it = %5.1f\n", name.c_str(),
                by_printf / time, by_to_chars / time);
  }
  return 0;
}
