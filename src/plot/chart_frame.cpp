/*
 * Appends the fixed parts of a chart, as SVG text, to a string the caller owns. Both frame
 * functions first turn their axes into lists of ticks and then pass these to one drawing routine,
 * so a logarithmic and a linear x axis get the same look. Nothing is kept between calls: the
 * position of every element follows from the plot box, the ticks and the labels handed in.
 */
#include "plot/chart_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plot/figure_style.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

void append_line(std::string& svg, double x1, double y1, double x2, double y2,
                 std::string_view colour, double width) {
  svg += "<line";
  append_attribute(svg, "x1", x1);
  append_attribute(svg, "y1", y1);
  append_attribute(svg, "x2", x2);
  append_attribute(svg, "y2", y2);
  svg += " stroke=\"";
  svg += colour;
  svg += '"';
  append_attribute(svg, "stroke-width", width);
  svg += "/>\n";
}

// The attributes x, y, width and height of a rectangle over `box`.
void append_box_attributes(std::string& svg, const PlotBox& box) {
  append_attribute(svg, "x", box.left);
  append_attribute(svg, "y", box.top);
  append_attribute(svg, "width", box.width);
  append_attribute(svg, "height", box.height);
}

}  // namespace

LogAxis x_axis_in(const PlotBox& box, double min_value, double max_value) {
  return make_log_axis(min_value, max_value, box.left, box.right());
}

// The low end gets the bottom pixel, the larger number, because SVG's y grows downward; swapping
// the two would turn the chart upside down.
LogAxis y_axis_in(const PlotBox& box, double min_value, double max_value) {
  return make_log_axis(min_value, max_value, box.bottom(), box.top);
}

namespace {

// Grid lines and ticks of both axes, the frame, the tick labels and the axis titles.
void append_frame(std::string& svg, const PlotBox& box, const std::vector<AxisTick>& x_ticks,
                  const std::vector<AxisTick>& y_ticks, double x_title_at,
                  const FrameLabels& labels) {
  // SVG paints in document order, so the pale grid comes first and the ticks and frame lie over
  // it.
  svg += "<g class=\"grid\">\n";
  for (const AxisTick& t : x_ticks) {
    append_line(svg, t.pixel, box.top, t.pixel, box.bottom(), t.decade ? "#CFCFCF" : "#EDEDED", 1);
  }
  for (const AxisTick& t : y_ticks) {
    append_line(svg, box.left, t.pixel, box.right(), t.pixel, t.decade ? "#CFCFCF" : "#EDEDED", 1);
  }
  svg += "</g>\n<g class=\"ticks\">\n";
  for (const AxisTick& t : x_ticks) {
    append_line(svg, t.pixel, box.bottom(), t.pixel, box.bottom() - (t.decade ? 7 : 4), "#444444",
                1);
  }
  for (const AxisTick& t : y_ticks) {
    append_line(svg, box.left, t.pixel, box.left + (t.decade ? 7 : 4), t.pixel, "#444444", 1);
  }
  svg += "</g>\n<rect";
  append_box_attributes(svg, box);
  svg += " fill=\"none\" stroke=\"#444444\" stroke-width=\"1\"/>\n";

  svg += "<g class=\"tick-labels\" fill=\"#222222\">\n";
  for (const AxisTick& t : x_ticks) {
    // A centred label 30 pixels wide at pixel 110 starts at 95, so it is left out when
    // x_labels_from is 100.
    if (!t.labelled || t.pixel - t.label_width / 2 < labels.x_labels_from) continue;
    append_text(svg, t.pixel, box.bottom() + 18, t.label, "middle", tick_label_size);
  }
  // Stays 0 without y tick labels, which leaves the y title 18 pixels from the frame; otherwise
  // the title moves out by the widest label drawn.
  double widest = 0;
  if (labels.y_tick_labels) {
    for (const AxisTick& t : y_ticks) {
      if (!t.labelled) continue;
      append_text(svg, box.left - 7, t.pixel + 4, t.label, "end", tick_label_size);
      widest = std::max(widest, t.label_width);
    }
  }
  svg += "</g>\n";
  if (!labels.x_title.empty()) {
    append_text(svg, x_title_at, box.bottom() + 42, labels.x_title, "middle", 13,
                "fill=\"#111111\"");
  }
  if (!labels.y_title.empty()) {
    const double title_x = box.left - 18 - widest;
    const double title_y = box.top + box.height / 2;
    // The rotation centre must equal the text's own anchor, or the title would swing around the
    // drawing's origin and land elsewhere.
    std::string rotate = "fill=\"#111111\" transform=\"rotate(-90 ";
    append_number(rotate, title_x);
    rotate += ' ';
    append_number(rotate, title_y);
    rotate += ")\"";
    append_text(svg, title_x, title_y, labels.y_title, "middle", 13, rotate);
  }
}

}  // namespace

void append_log_frame(std::string& svg, const PlotBox& box, const LogAxis& x, const LogAxis& y,
                      const FrameLabels& labels) {
  // The x title is centred under the axis's pixel range, not under the box, since the two may
  // differ.
  append_frame(svg, box, log_axis_ticks(x, AxisDirection::horizontal),
               log_axis_ticks(y, AxisDirection::vertical), (x.pixel_low + x.pixel_high) / 2,
               labels);
}

void append_linear_log_frame(std::string& svg, const PlotBox& box, const LinearAxis& x,
                             const LogAxis& y, const FrameLabels& labels) {
  std::vector<AxisTick> x_ticks;
  // Rounded, not truncated: from 7 to 7.3 by 0.1 the quotient falls just below 3, and truncation
  // would lose the last tick. The step must not be 0.
  const int steps = static_cast<int>(std::lround((x.high - x.low) / x.step));
  for (int k = 0; k <= steps; ++k) {
    const double value = x.low + k * x.step;
    AxisTick tick;
    tick.pixel = linear_to_pixel(x, value);
    // The tolerance accepts whole numbers that the multiplication misses by a rounding error.
    tick.decade = std::abs(value - std::round(value)) < 1e-9;
    tick.labelled = true;
    tick.label = number_text(value, 2);
    // An estimate of 7.2 pixels a character: "6.5" counts as 21.6 wide.
    tick.label_width = 7.2 * static_cast<double>(tick.label.size());
    x_ticks.push_back(tick);
  }
  append_frame(svg, box, x_ticks, log_axis_ticks(y, AxisDirection::vertical),
               box.left + box.width / 2, labels);
}

// Does not clamp: a value outside low to high lands outside the pixel range, in proportion. With 5
// to 8 on pixels 100 to 400, 6 gives 200 and 9 gives 500. REQUIRES: low and high differ.
double linear_to_pixel(const LinearAxis& axis, double value) {
  return axis.pixel_low +
         (value - axis.low) / (axis.high - axis.low) * (axis.pixel_high - axis.pixel_low);
}

void append_clip_path(std::string& svg, std::string_view id, const PlotBox& box) {
  svg += "<defs><clipPath id=\"";
  svg += id;
  svg += "\"><rect";
  append_box_attributes(svg, box);
  svg += "/></clipPath></defs>\n";
}

}  // namespace gmimp::plot
