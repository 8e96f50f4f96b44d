// The frame of a log-log chart: grid lines, ticks, tick labels and axis titles around a
// plot area, and a clip path that keeps curves inside it.
#pragma once

#include <string>
#include <string_view>

#include "plot/log_axis.h"

namespace gmimp::plot {

struct PlotBox {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// The axes of a chart whose plot area is `box`: x from left to right, y from bottom to top.
LogAxis x_axis_in(const PlotBox& box, double min_value, double max_value);
LogAxis y_axis_in(const PlotBox& box, double min_value, double max_value);

struct FrameLabels {
  std::string_view x_title;  // XML text; empty for none
  std::string_view y_title;  // XML text; empty for none
  bool y_tick_labels = true;
  double x_labels_from = -1e9;  // x tick labels reaching left of this pixel are left out
};

// Appends grid lines and ticks of both axes (the x axis may cover only part of the
// box's width), the frame, the tick labels and the axis titles.
void append_log_frame(std::string& svg, const PlotBox& box, const LogAxis& x, const LogAxis& y,
                      const FrameLabels& labels);

// A linear axis from `low` at pixel_low to `high` at pixel_high, ticked every `step`
// (whole numbers drawn as major ticks).
struct LinearAxis {
  double low = 0, high = 1, step = 1;
  double pixel_low = 0, pixel_high = 1;
};
double linear_to_pixel(const LinearAxis& axis, double value);

// The same frame with a linear x axis, such as magnitude.
void append_linear_log_frame(std::string& svg, const PlotBox& box, const LinearAxis& x,
                             const LogAxis& y, const FrameLabels& labels);

// The size of tick labels, in the figure's pixels.
inline constexpr double tick_label_size = 12;

// Appends a clipPath with the given id that covers `box`.
void append_clip_path(std::string& svg, std::string_view id, const PlotBox& box);

}  // namespace gmimp::plot
