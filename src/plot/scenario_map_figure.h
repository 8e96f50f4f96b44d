// The scenario map: one measure's values on a longitude-latitude grid around a rupture,
// as coloured bands between round values with a legend in the table's units, contour
// lines at those values, the rupture's trace and the outline of its surface projection,
// the sites, and axes in degrees. From plain arrays, for the Python module and the page.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace gmimp::plot {

struct MapPoint {
  double lon = 0;
  double lat = 0;
};

struct ScenarioMapFigure {
  std::span<const double> lon;  // the grid's axes, increasing, two or more each
  std::span<const double> lat;
  std::span<const float> values;  // values[j * lon.size() + i] at (lon[i], lat[j]); NaN: none
  std::vector<MapPoint> trace;    // the fault trace
  std::vector<MapPoint> outline;  // the rupture's surface projection, a closed outline
  std::vector<MapPoint> sites;
  std::string label;       // the measure's label, such as "PGA"
  std::string unit;        // its unit; empty for the units of the coefficient table
  double epsilon = 0;      // 0 for the median
  std::string scenario;    // such as "Mw 7, fault type TF, event type M"
  std::string site_class;  // such as "II"
};

// The figure as an SVG document. REQUIRES: values.size() == lon.size() * lat.size().
std::string scenario_map_svg(const ScenarioMapFigure& figure);

}  // namespace gmimp::plot
