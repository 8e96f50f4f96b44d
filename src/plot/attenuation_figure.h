// The figure of one intensity measure against distance for one scenario: for each site
// class the median as a thick line and the band from median-sigma to median+sigma as a
// light fill between two thin lines of the class's own colour and dash, so that three
// overlapping bands stay apart; on log-log axes, with a legend drawn the same way.
#pragma once

#include <string>
#include <vector>

#include "plot/curve_bins.h"

namespace gmimp::plot {

// One site class: the binned lines of its grid file, whose 69 series are the 23
// medians, the 23 lower and the 23 upper bounds.
struct AttenuationCurve {
  std::string site_class;
  const CurveBins* bins = nullptr;
};

struct AttenuationFigure {
  std::string measure_label;             // as in the file
  std::string unit;                      // empty: not known
  int measure = 0;                       // 0 to 22
  std::string scenario;                  // plain text for the subtitle
  std::vector<AttenuationCurve> curves;  // in legend order
};

// The SVG document. Each curve is a <g class="site-class"> holding one path of class
// "median", one of class "band" per unbroken stretch, and the sigma edges ("sigma").
std::string attenuation_svg(const AttenuationFigure& figure);

}  // namespace gmimp::plot
