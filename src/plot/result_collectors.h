// What the figures need from each result file, gathered while it streams past: the
// thinned curves and the spectra of a grid file, the points of the specific-sites file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plot/curve_bins.h"
#include "plot/file_name.h"
#include "plot/period_figure.h"
#include "plot/sites_figure.h"
#include "results/result_reading.h"

namespace gmimp::plot {

// One distance-grid file: 69 series over distance, and the lines nearest to the
// distances of the spectra.
struct GridCollector : RecordSink {
  GridCollector(std::string file_name, GridScenario scenario);
  void on_header(const ResultHeader& header) override;
  void on_record(const ResultRecord& record) override;

  std::string file;
  std::filesystem::path path;  // where it was read, to be read again for tables
  GridScenario scenario;
  MeasureLabels labels;
  CurveBins bins{layout::values_per_record};
  std::int64_t lines = 0;
  std::array<SpectrumLine, 3> nearest{};
  std::array<double, 3> nearest_score{};  // |ln(rrup / target)| of nearest; infinite: none
  // Per distance of the spectra the lines nearest to it from below and from above (the
  // same line when one is at it), for the values at that very distance; line_number 0:
  // none, the grid does not reach the distance from that side.
  std::array<SpectrumLine, 3> below{}, above{};
};

// The median and the bounds of measure `measure` at spectrum_distances[slot], between
// the grid lines around it (ln value linear in ln distance); nothing when the grid does
// not reach the distance.
std::optional<std::array<double, 3>> values_at_distance(const GridCollector& grid, int slot,
                                                        int measure);

// The spectra of one grid file, each grid line once.
SpectraPanel spectra_panel(const GridCollector& grid);

// The specific-sites file, for one measure chosen by label or number.
struct SitesCollector : RecordSink {
  SitesCollector(std::string file_name, std::string measure_choice);
  void on_header(const ResultHeader& header) override;
  void on_record(const ResultRecord& record) override;

  std::string file;
  std::string measure_choice;  // as given with --measure; empty: the first
  MeasureLabels labels;
  int measure = -1;        // -1: the choice names no measure of the file
  std::int64_t sites = 0;  // records read
  SitesFigure figure;      // site classes in the order first met
  std::map<std::string, std::uint32_t, std::less<>> class_index, fault_index;
};

// The figure with its site classes in legend order.
SitesFigure ordered_sites_figure(const SitesCollector& sites);

// The measure that a --measure value names among the labels: the label itself (exact,
// then ignoring case), a spectral label of the same letters and period ("SA(1.0s)" for
// "SA(1s)"), or a number 1 to 23; an empty choice is the first. -1: none.
int choose_measure(const MeasureLabels& labels, std::string_view choice);

}  // namespace gmimp::plot
