// The figure of the specific-sites file for one measure: each site's median against its
// distance, with whiskers to median-sigma and median+sigma, shape and colour by site
// class. Up to most_tabled_sites sites are labelled by their number and listed beside
// the plot with their magnitude, fault type and site class (the event type is not in
// the file, and the table says so). Very many sites are thinned to one marker per few
// pixels and class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gmimp::plot {

struct SitePoint {
  float mw = 0, rrup = 0, median = 0, low = 0, high = 0;
  std::int64_t site = 0;         // 1 for the first record
  std::uint32_t site_class = 0;  // index into SitesFigure::site_classes
  std::uint32_t fault_type = 0;  // index into SitesFigure::fault_types
};

inline constexpr std::size_t most_tabled_sites = 20;

struct SitesFigure {
  std::string measure_label;
  std::string unit;                       // empty: not known
  std::vector<std::string> site_classes;  // in legend order
  std::vector<std::string> fault_types;
  std::vector<SitePoint> points;
};

// The SVG document; every drawn site is an element of class "site" (with a <title>
// that names it while there are not too many), its number a text of class
// "site-number", every row of the table a group of class "site-row".
std::string sites_svg(const SitesFigure& figure);

}  // namespace gmimp::plot
