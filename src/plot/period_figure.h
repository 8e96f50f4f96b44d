// The figure of response spectra of one scenario: for each site class a panel with the
// medians against period at the grid distances nearest to 10, 30 and 100 km, PGA as a
// marker at a place of its own left of the period axis.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/field_text.h"
#include "plot/label_period.h"

namespace gmimp::plot {

inline constexpr std::array<double, 3> spectrum_distances = {10, 30, 100};  // km

// The medians of one grid line, chosen as nearest (in log distance) to
// spectrum_distances[slot].
struct SpectrumLine {
  int slot = 0;
  double rrup = 0;
  std::int64_t line_number = 0;
  std::array<float, layout::measures_per_block> medians{};
};

struct SpectraPanel {
  std::string site_class;
  std::vector<SpectrumLine> lines;  // at most one per slot, each grid line once
};

struct SpectraFigure {
  MeasureLabels labels;
  std::string scenario;              // plain text for the subtitle
  std::vector<SpectraPanel> panels;  // in legend order of the site classes
};

// The SVG document; every spectrum is a path of class "spectrum".
std::string spectra_svg(const SpectraFigure& figure);

// One sentence for a caption: what is drawn, where PGA is, what is left out.
std::string spectra_caption(const MeasureLabels& labels);

}  // namespace gmimp::plot
