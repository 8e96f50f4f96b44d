// The cost of one result line: the predictions of all 23 intensity measures at one
// distance, by predict_intensity and by the per-scenario path, and the exponentials
// that turn them into the written values.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "model/prediction.h"
#include "model/scenario_terms.h"
#include "bench_table.h"

namespace gmimp {
namespace {

std::vector<float> bench_grid() {
  std::vector<float> grid(100);
  distance_grid(1.0f, 200.0f, grid);
  return grid;
}

const Code event_type = Code::from("M");
const Code fault_type = Code::from("U");  // the last fault-type literal tried
const Code site_class = Code::from("III");
constexpr float Mw = 6.8f;

ScenarioTerms prepared(const CoefficientTable& table) {
  ScenarioTerms terms{};
  (void)prepare_scenario(table, Mw, event_type, fault_type, site_class, terms);
  return terms;
}

Prediction predicted(const CoefficientTable& table, int i, float R) {
  Prediction prediction{};
  (void)predict_intensity(table, i, Mw, R, event_type, fault_type, site_class, prediction);
  return prediction;
}

// Runs `line(R)` for the distances of the grid in turn; items are predictions.
template <class Line>
void over_the_grid(benchmark::State& state, Line line) {
  const std::vector<float> grid = bench_grid();
  std::size_t j = 0;
  for (auto _ : state) {
    line(grid[j]);
    j = (j + 1) % grid.size();
  }
  state.SetItemsProcessed(state.iterations() * n_measures);
}

void PredictIntensityLine(benchmark::State& state) {
  const CoefficientTable table = bench_table();
  over_the_grid(state, [&](float R) {
    for (int i = 1; i <= n_measures; ++i) benchmark::DoNotOptimize(predicted(table, i, R));
  });
}
BENCHMARK(PredictIntensityLine);

void PrepareScenario(benchmark::State& state) {
  const CoefficientTable table = bench_table();
  for (auto _ : state) {
    benchmark::DoNotOptimize(prepared(table));
  }
}
BENCHMARK(PrepareScenario);

void PredictPreparedLine(benchmark::State& state) {
  const ScenarioTerms terms = prepared(bench_table());
  over_the_grid(state, [&](float R) {
    for (int i = 1; i <= n_measures; ++i) benchmark::DoNotOptimize(predict_prepared(terms, i, R));
  });
}
BENCHMARK(PredictPreparedLine);

// A whole line as the grid writer needs it: 23 predictions and their 69 values, one
// measure after the other.
void WrittenValuesLine(benchmark::State& state) {
  const ScenarioTerms terms = prepared(bench_table());
  std::array<OutputValues, n_measures> values;
  over_the_grid(state, [&](float R) {
    for (int i = 1; i <= n_measures; ++i) {
      values[static_cast<std::size_t>(i - 1)] = output_values(predict_prepared(terms, i, R));
    }
    benchmark::DoNotOptimize(values);
  });
}
BENCHMARK(WrittenValuesLine);

// The same line as the writers make it: its logarithms and exponentials as arrays.
void WrittenValuesLineArrays(benchmark::State& state) {
  const ScenarioTerms terms = prepared(bench_table());
  std::array<OutputValues, n_measures> values;
  over_the_grid(state, [&](float R) {
    line_values(terms, R, values);
    benchmark::DoNotOptimize(values);
  });
}
BENCHMARK(WrittenValuesLineArrays);

// The same line without the prepared terms.
void WrittenValuesLineDirect(benchmark::State& state) {
  const CoefficientTable table = bench_table();
  std::array<OutputValues, n_measures> values;
  over_the_grid(state, [&](float R) {
    for (int i = 1; i <= n_measures; ++i) {
      values[static_cast<std::size_t>(i - 1)] = output_values(predicted(table, i, R));
    }
    benchmark::DoNotOptimize(values);
  });
}
BENCHMARK(WrittenValuesLineDirect);

void DistanceGrid(benchmark::State& state) {
  std::vector<float> grid(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    distance_grid(0.5f, 200.0f, grid);
    benchmark::DoNotOptimize(grid.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DistanceGrid)->Arg(100)->Arg(10000);

}  // namespace
}  // namespace gmimp

BENCHMARK_MAIN();
