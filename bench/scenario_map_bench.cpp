// The scenario map: a 500 x 500 grid around a rupture of three segments, dipping, every
// point's Rrup, Rjb and Rx and its median PGA; the distances alone; the SVG figure is
// drawn by the Python module and the page from these values (plot/scenario_map_figure.h).
// Run on one core: `bench/scenario_map_bench --benchmark_repetitions=5`, the best of runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_table.h"
#include "model/categorical_terms.h"
#include "scenario/rupture_surface.h"
#include "scenario/scenario_map.h"
#include "scenario/site_distances.h"

namespace gmimp {
namespace {

scenario::RuptureSurface bench_rupture() {
  scenario::RuptureSurface surface;
  (void)scenario::make_rupture_surface({{{103.0, 31.0}, {103.4, 31.35}, {103.9, 31.6}}, 40, 1, 18},
                                       surface);
  return surface;
}

void ScenarioMap500x500(benchmark::State& state) {
  const CoefficientTable table = bench_table();
  const scenario::RuptureSurface surface = bench_rupture();
  const scenario::MapGrid grid = scenario::map_grid_around(surface, 50, 500, 500);
  scenario::MapScenario wanted;
  wanted.Mw = 7.2f;
  wanted.codes = code_lines("M", "TF", "II");
  for (auto _ : state) {
    scenario::MapValues values;
    benchmark::DoNotOptimize(scenario::scenario_map_values(table, surface, grid, wanted, values));
    benchmark::DoNotOptimize(values.values.data());
  }
  state.SetItemsProcessed(state.iterations() * 500 * 500);
}
BENCHMARK(ScenarioMap500x500)->Unit(benchmark::kMillisecond);

void RuptureDistances(benchmark::State& state) {
  const scenario::RuptureSurface surface = bench_rupture();
  std::vector<double> lon(1000), lat(1000);
  for (std::size_t k = 0; k < lon.size(); ++k) {
    lon[k] = 102.5 + 0.0015 * static_cast<double>(k);
    lat[k] = 30.6 + 0.0012 * static_cast<double>(k);
  }
  std::vector<scenario::SiteDistances> out(lon.size());
  for (auto _ : state) {
    scenario::geographic_site_distances(surface, lon, lat, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(lon.size()));
}
BENCHMARK(RuptureDistances);

}  // namespace
}  // namespace gmimp
BENCHMARK_MAIN();
