// The cost of one call of each elementary function, ours against the C library's binary32
// function it replaces, on the arguments the model gives them: ln on distances 1 to 300,
// exp on logarithms of medians −12 to 6, log10 on 0.1 to 200, the power of ten on −1 to
// 2.5. Each benchmark goes through the same 4096 arguments; items per second are calls.
// The array forms are measured on 69 and 23 values (one result line) and on 4096.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "numeric/array_forms.h"
#include "numeric/elementary.h"
#include "processor/instruction_sets.h"
#include "run/program_forms.h"

namespace {

// 4096 arguments spread evenly over [low, high] in a scrambled order, so that neither the
// branch predictor nor the table lookups see a pattern.
std::vector<float> arguments(float low, float high) {
  constexpr std::uint32_t count = 4096;
  std::vector<float> x(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t j = (i * 2654435761u) % count;  // a permutation: the factor is odd
    x[i] = low + (high - low) * (static_cast<float>(j) / static_cast<float>(count - 1));
  }
  return x;
}

template <float (*function)(float)>
void scalar(benchmark::State& state, float low, float high) {
  const std::vector<float> x = arguments(low, high);
  for (auto _ : state) {
    for (const float v : x) benchmark::DoNotOptimize(function(v));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * x.size()));
}

float c_logf(float x) { return std::log(x); }
float c_log10f(float x) { return std::log10(x); }
float c_expf(float x) { return std::exp(x); }
float c_powf10(float x) { return std::pow(10.0f, x); }

void LnOurs(benchmark::State& s) { scalar<gmimp::elementary::ln>(s, 1.0f, 300.0f); }
void LnLibrary(benchmark::State& s) { scalar<c_logf>(s, 1.0f, 300.0f); }
void ExpOurs(benchmark::State& s) { scalar<gmimp::elementary::exp>(s, -12.0f, 6.0f); }
void ExpLibrary(benchmark::State& s) { scalar<c_expf>(s, -12.0f, 6.0f); }
void Log10Ours(benchmark::State& s) { scalar<gmimp::elementary::log10>(s, 0.1f, 200.0f); }
void Log10Library(benchmark::State& s) { scalar<c_log10f>(s, 0.1f, 200.0f); }
void Exp10Ours(benchmark::State& s) { scalar<gmimp::elementary::exp10>(s, -1.0f, 2.5f); }
void Exp10Library(benchmark::State& s) { scalar<c_powf10>(s, -1.0f, 2.5f); }

// On a shared machine the fastest of several repetitions is the steadiest figure:
// run with --benchmark_repetitions=10 and read the _min rows.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define ELEMENTARY_BENCHMARK(name) BENCHMARK(name)->ComputeStatistics("min", fastest)

ELEMENTARY_BENCHMARK(LnOurs);
ELEMENTARY_BENCHMARK(LnLibrary);
ELEMENTARY_BENCHMARK(ExpOurs);
ELEMENTARY_BENCHMARK(ExpLibrary);
ELEMENTARY_BENCHMARK(Log10Ours);
ELEMENTARY_BENCHMARK(Log10Library);
ELEMENTARY_BENCHMARK(Exp10Ours);
ELEMENTARY_BENCHMARK(Exp10Library);

// An array function over the first `state.range(0)` arguments.
void forms_array(benchmark::State& state, void (*array)(std::span<const float>, std::span<float>),
                 float low, float high) {
  const std::vector<float> all = arguments(low, high);
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::span<const float> x(all.data(), n);
  std::vector<float> y(n);
  for (auto _ : state) {
    array(x, y);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// The array functions in use over the first `state.range(0)` arguments, against a loop of
// scalar calls.
template <void (*array)(std::span<const float>, std::span<float>)>
void array_form(benchmark::State& state, float low, float high) {
  forms_array(state, array, low, high);
}

template <float (*function)(float)>
void scalar_loop(std::span<const float> x, std::span<float> y) {
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = function(x[i]);
}

void ExpArray(benchmark::State& s) { array_form<gmimp::elementary::exp_array>(s, -12.0f, 6.0f); }

// One form of the array functions (numeric/array_forms.h), whichever is in use.
void exp_array_of(benchmark::State& state, gmimp::elementary::ArrayForm form) {
  forms_array(state, form.functions.exp, -12.0f, 6.0f);
}
void ln_array_of(benchmark::State& state, gmimp::elementary::ArrayForm form) {
  forms_array(state, form.functions.ln, 1.0f, 300.0f);
}
void ExpScalarLoop(benchmark::State& s) {
  array_form<scalar_loop<gmimp::elementary::exp>>(s, -12.0f, 6.0f);
}
void ExpLibraryLoop(benchmark::State& s) { array_form<scalar_loop<c_expf>>(s, -12.0f, 6.0f); }
void LnArray(benchmark::State& s) { array_form<gmimp::elementary::ln_array>(s, 1.0f, 300.0f); }
void LnScalarLoop(benchmark::State& s) {
  array_form<scalar_loop<gmimp::elementary::ln>>(s, 1.0f, 300.0f);
}
void LnLibraryLoop(benchmark::State& s) { array_form<scalar_loop<c_logf>>(s, 1.0f, 300.0f); }

ELEMENTARY_BENCHMARK(ExpArray)->Arg(69)->Arg(4096);
ELEMENTARY_BENCHMARK(ExpScalarLoop)->Arg(69)->Arg(4096);
ELEMENTARY_BENCHMARK(ExpLibraryLoop)->Arg(69)->Arg(4096);
ELEMENTARY_BENCHMARK(LnArray)->Arg(23)->Arg(4096);
ELEMENTARY_BENCHMARK(LnScalarLoop)->Arg(23)->Arg(4096);
ELEMENTARY_BENCHMARK(LnLibraryLoop)->Arg(23)->Arg(4096);

}  // namespace

// The benchmarks above, and the array functions in every form this processor runs (those
// it cannot run are named).
int main(int argc, char** argv) {
  if (gmimp::refuse_unmet_forms_request("elementary_bench")) return 2;
  for (const gmimp::elementary::ArrayForm& form : gmimp::elementary::array_forms()) {
    const std::string name(form.name);
    if (const std::string lacking = gmimp::processor::lacking_here(form.needs); !lacking.empty()) {
      std::printf("ExpArray_%s, LnArray_%s: not run, this processor lacks %s\n", name.c_str(),
                  name.c_str(), lacking.c_str());
      continue;
    }
    benchmark::RegisterBenchmark(("ExpArray_" + name).c_str(), exp_array_of, form)
        ->Arg(69)
        ->Arg(4096);
    benchmark::RegisterBenchmark(("LnArray_" + name).c_str(), ln_array_of, form)
        ->Arg(23)
        ->Arg(4096);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
