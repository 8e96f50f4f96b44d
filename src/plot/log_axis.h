// Logarithmic axes: the range (ends on 1, 2 or 5 times a power of ten), the mapping to
// pixels, and the ticks with labels chosen so that neighbouring labels never overlap.
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace gmimp::plot {

// An axis from 10^low at pixel_low to 10^high at pixel_high (low < high).
struct LogAxis {
  double low = 0;
  double high = 1;
  double pixel_low = 0;
  double pixel_high = 1;
};

// The smallest axis that holds [min_value, max_value] and ends on values of the form
// 1, 2 or 5 times a power of ten; it spans at least a factor of 5. Values that are not
// positive and finite are ignored; with no usable value the axis is 1 to 10.
LogAxis make_log_axis(double min_value, double max_value, double pixel_low, double pixel_high);

// Whether a log axis can place the value: positive and finite.
inline bool on_log_axis(double v) { return std::isfinite(v) && v > 0; }

// Pixel position of a positive value, and of a base-10 logarithm.
double to_pixel(const LogAxis& axis, double value);
double log_to_pixel(const LogAxis& axis, double log10_value);

enum class AxisDirection { horizontal, vertical };

struct AxisTick {
  double pixel = 0;
  bool decade = false;  // a whole power of ten (drawn longer, with a darker grid line)
  bool labelled = false;
  std::string label;       // SVG text content (may hold a <tspan> for an exponent)
  double label_width = 0;  // roughly, in pixels of a 12 px font
};

// Ticks at the decades and, where the axis has room, at 2..9 times them; labels on
// every decade (or every second, fifth... where they would crowd), on the 2 and 5
// multiples too where there is room, and on every tick of a short axis.
std::vector<AxisTick> log_axis_ticks(const LogAxis& axis, AxisDirection direction);

// The label of mantissa × 10^decade (mantissa 1 to 9): plain digits from 0.001 to
// 90000, else a power of ten with the exponent raised, e.g. "10<tspan ...>−5</tspan>".
std::string tick_label(int mantissa, int decade);

// Roughly how wide the label is, in pixels of a 12 px font.
double tick_label_width(int mantissa, int decade);

}  // namespace gmimp::plot
