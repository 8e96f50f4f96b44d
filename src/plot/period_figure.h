// The figure of response spectra of one scenario: for each site class a panel with the
// medians and the bands of median +/- sigma against period at the grid distances nearest
// to 10, 30 and 100 km, PGA as a marker with whiskers at a place of its own left of the
// period axis.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/label_period.h"
#include "results/result_lines.h"

namespace gmimp::plot {

inline constexpr std::array<double, 3> spectrum_distances = {10, 30, 100};  // km

// The values of one grid line, chosen as nearest (in log distance) to
// spectrum_distances[slot]: 23 medians, 23 lower and 23 upper bounds.
struct SpectrumLine {
  int slot = 0;
  double rrup = 0;
  std::int64_t line_number = 0;
  std::array<float, layout::values_per_record> values{};
};

struct SpectraPanel {
  std::string site_class;
  std::vector<SpectrumLine> lines;  // at most one per slot, each grid line once
};

struct SpectraFigure {
  MeasureLabels labels;
  std::vector<double> periods;  // the periods to draw at (s), interpolated; empty: the labels'
  std::array<std::string, layout::measures_per_block> units;  // per measure; empty: not known
  std::string scenario;                                       // plain text for the subtitle
  std::vector<SpectraPanel> panels;                           // in legend order of the site classes
};

// The SVG document; every spectrum is a path of class "spectrum", its band of class
// "band" and the band's edges of class "sigma". Each panel is drawn in its site class's
// colour, the distances told apart by dash and marker.
std::string spectra_svg(const SpectraFigure& figure);

// The distances of the spectra when every panel has the same ones, in slot order, with
// as many decimals each as the smallest needs ("10.3, 30.3 and 97.5"); empty when the
// panels differ or hold no line.
std::string shared_distances_text(const SpectraFigure& figure);

// One sentence for a caption: what is drawn and at which distances, where PGA is, what is
// left out.
std::string spectra_caption(const SpectraFigure& figure);

// A spectrum at the points it is drawn at: the labels' periods, or the figure's periods
// interpolated between them (ln value linear in ln period).
struct SpectrumPoint {
  double period, median, low, high;
};
std::vector<SpectrumPoint> spectrum_points(const SpectrumLine& line, const SpectraContent& content,
                                           const std::vector<double>& periods);

// The table of what a figure with --periods shows: one row per panel, distance and
// period ("site_class,rrup,period_s,median,median_minus_sigma,median_plus_sigma").
inline constexpr std::string_view spectra_csv_header =
    "site_class,rrup,period_s,median,median_minus_sigma,median_plus_sigma\n";
std::string spectra_csv(const SpectraFigure& figure);

}  // namespace gmimp::plot
