// The figure of magnitude scaling: the median of several measures against Mw at fixed
// distances, one panel per measure, a line per site class (its colour) and distance (its
// dash and marker) through the scenarios of one event and fault type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gmimp::plot {

struct ScalingPoint {
  double mw;
  double median, low, high;  // at the distance, between the grid lines around it
  std::string file;
};

// One line: a site class at one distance (slot 0, 1, 2 of spectrum_distances).
struct ScalingCurve {
  std::string site_class;
  int class_position = 0;  // the site class's place in the legend
  int slot = 0;
  std::vector<ScalingPoint> points;  // in increasing Mw
};

struct ScalingPanel {
  std::string label, unit;
  std::vector<ScalingCurve> curves;
};

struct ScalingFigure {
  std::string event_type, fault_type;
  std::vector<ScalingPanel> panels;
};

// The SVG document; every line is a path of class "scaling".
std::string scaling_svg(const ScalingFigure& figure);

// Its numbers: one row per panel, line and point.
inline constexpr std::string_view scaling_csv_header =
    "measure,site_class,rrup,mw,median,median_minus_sigma,median_plus_sigma,file\n";
std::string scaling_csv(const ScalingFigure& figure);

}  // namespace gmimp::plot
