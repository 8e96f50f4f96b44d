// The figure of one intensity measure against distance: for each curve (the site classes
// of a scenario, or the scenarios of one site class) the median as a thick line and the
// band from median-sigma to median+sigma hatched between two thin lines of the curve's
// own look, so that overlapping bands stay apart; on log-log axes, with a legend drawn
// the same way.
#pragma once

#include <string>
#include <vector>

#include "plot/curve_bins.h"
#include "plot/figure_style.h"

namespace gmimp::plot {

// One curve: the binned lines of a grid file, whose 69 series are the 23 medians, the
// 23 lower and the 23 upper bounds, with its legend text and its look.
struct AttenuationCurve {
  std::string legend;  // plain text: the site class, or the scenario in a comparison
  SeriesStyle style;
  const CurveBins* bins = nullptr;
};

struct AttenuationFigure {
  std::string measure_label;  // as in the file
  std::string unit;           // empty: not known
  int measure = 0;            // 0 to 22
  std::string subtitle;       // plain text: the scenario, or the site class
  std::string legend_title = "Site class";
  double epsilon = 0;                    // > 0: also the band of median x e^(+/- epsilon sigma)
  std::vector<AttenuationCurve> curves;  // in legend order
};

// The curve of one grid file of a scenario, styled by its site class.
AttenuationCurve site_class_curve(const std::string& site_class, int position,
                                  const CurveBins& bins);

// The SVG document. Each curve is a <g class="site-class"> (class "scenario" when the
// legend title is "Scenario") holding one path of class "median", one of class "band" per
// unbroken stretch, the sigma edges ("sigma") and the epsilon edges ("epsilon").
std::string attenuation_svg(const AttenuationFigure& figure);

// Several measures side by side, three a row, each a panel of its figure; the panels
// share the curves' looks and one legend (that of the first). The figures' curves must
// come in the same order in every panel.
std::string trellis_svg(const std::vector<AttenuationFigure>& panels, const std::string& title,
                        const std::string& subtitle);

}  // namespace gmimp::plot
