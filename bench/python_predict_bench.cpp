// The predictions that bench/python_predict.py asks of gmimp.predict, done by a plain C++
// loop over the model's functions, for comparing the two: 1,000,000 (Mw, Rrup) pairs,
// 23 measures each, the five values of every measure written into five new arrays as
// the Python module returns them. Inputs come from the same formulas in both.
//
// The table is the example's, input/Coefficients_Rrup_Siteclass.txt below the folder
// named by GMIMP_BENCH_DEMO (default examples/demo, from the working directory).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/prediction.h"
#include "model/scenario_terms.h"
#include "platform/float_environment.h"
#include "platform/memory.h"
#include "platform/text_file.h"
#include "run/input_files.h"

namespace gmimp {
namespace {

constexpr std::size_t pairs = 1'000'000;

CoefficientTable example_table() {
  const char* demo = std::getenv("GMIMP_BENCH_DEMO");
  const std::string path = std::string(demo != nullptr ? demo : "examples/demo") +
                           "/input/Coefficients_Rrup_Siteclass.txt";
  CoefficientTable table;
  TextFile file;
  if (!load_coefficient_table(file, path, largest_array_bytes, table).goes_on()) {
    std::fprintf(stderr, "cannot load %s\n", path.c_str());
    std::exit(1);
  }
  return table;
}

// The same formulas as python_predict.py's, in double, then rounded to binary32.
float distance(std::size_t j) {
  return static_cast<float>(1.0 + static_cast<double>(j * 7919 % 1'000'000) * 0.000199);
}
float one_of_39_magnitudes(std::size_t j) {
  return static_cast<float>(4.0 + 0.1 * static_cast<double>(j * 31 % 39));
}
float any_magnitude(std::size_t j) {
  return static_cast<float>(4.0 + 3.8 * static_cast<double>(j * 104729 % 1'000'000) * 1e-6);
}

// Five new arrays, advised to the system as large blocks, as numpy (and the program for its
// own large arrays) does.
std::unique_ptr<float[]> new_array(std::size_t n) {
  std::unique_ptr<float[]> array(new float[n]);
  platform::advise_large_block(array.get(), n * sizeof(float));
  return array;
}
struct Outputs {
  std::unique_ptr<float[]> median, minus, plus, ln_median, sigma;
  explicit Outputs(std::size_t n)
      : median(new_array(n)),
        minus(new_array(n)),
        plus(new_array(n)),
        ln_median(new_array(n)),
        sigma(new_array(n)) {}
};

// Every pair through prepare_scenario (again whenever Mw changes from the pair before),
// line_predictions and line_values, with flush-to-zero on as in the program.
void predict_pairs(benchmark::State& state, float (*magnitude)(std::size_t)) {
  const CoefficientTable table = example_table();
  std::vector<float> Mw(pairs), R(pairs);
  for (std::size_t j = 0; j < pairs; ++j) {
    Mw[j] = magnitude(j);
    R[j] = distance(j);
  }
  const Code site_class = Code::from("II"), fault_type = Code::from("SS"),
             event_type = Code::from("M");
  const ScopedProgramFloatEnvironment as_the_program_runs;
  for (auto _ : state) {
    Outputs out(pairs * n_measures);
    ScenarioTerms terms;
    float prepared_Mw = 0.0f;
    for (std::size_t j = 0; j < pairs; ++j) {
      if (j == 0 || Mw[j] != prepared_Mw) {
        (void)prepare_scenario(table, Mw[j], event_type, fault_type, site_class, terms);
        prepared_Mw = Mw[j];
      }
      std::array<Prediction, n_measures> p;
      line_predictions(terms, R[j], p);
      std::array<OutputValues, n_measures> v;
      line_values(p, v);
      for (std::size_t k = 0; k < n_measures; ++k) {
        const std::size_t at = j * n_measures + k;
        out.median[at] = v[k].median;
        out.minus[at] = v[k].median_minus_sigma;
        out.plus[at] = v[k].median_plus_sigma;
        out.ln_median[at] = p[k].ln_median;
        out.sigma[at] = p[k].sigma;
      }
    }
    benchmark::DoNotOptimize(out.median.get());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pairs));
}

void OneScenario(benchmark::State& state) {
  predict_pairs(state, [](std::size_t) { return 7.0f; });
}
void ThirtyNineMagnitudes(benchmark::State& state) { predict_pairs(state, one_of_39_magnitudes); }
void AnyMagnitude(benchmark::State& state) { predict_pairs(state, any_magnitude); }

BENCHMARK(OneScenario)->Unit(benchmark::kMillisecond);
BENCHMARK(ThirtyNineMagnitudes)->Unit(benchmark::kMillisecond);
BENCHMARK(AnyMagnitude)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gmimp

BENCHMARK_MAIN();
