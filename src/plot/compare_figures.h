// gmimp-plot --compare: every scenario read on shared axes. Per site class one figure per
// measure with a curve per scenario (the site class's colour, the scenarios told apart by
// dash, marker and hatching, a legend line each), a trellis of several measures side by
// side, and per event and fault type the median against Mw at 10, 30 and 100 km; beside
// each figure the CSV of its numbers.
#pragma once

#include <string_view>
#include <vector>

#include "plot/command_line.h"
#include "plot/index_page.h"
#include "plot/run_figures.h"
#include "plot/run_report.h"

namespace gmimp::plot {

// The columns of the table beside a comparison figure: every line of every file drawn,
// the numbers as the files have them.
inline constexpr std::string_view comparison_csv_header =
    "file,mw,event_type,fault_type,site_class,rrup,measure,median,median_minus_sigma,"
    "median_plus_sigma\n";

// The measures of a trellis: PGA, PGV and the spectral values nearest to 0.2, 1 and 3 s
// that the labels hold, each once, in column order.
std::vector<int> trellis_measures(const MeasureLabels& labels);

// Writes the figures and their tables and returns the page's sections.
std::vector<IndexSection> draw_comparison(Collected& collected, const PlotOptions& options,
                                          FigureWriter& writer, RunReport& report);

}  // namespace gmimp::plot
