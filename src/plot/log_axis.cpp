#include "plot/log_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gmimp::plot {
namespace {

constexpr double digit_width_px = 7.2;    // of a 12 px sans-serif digit, a little generous
constexpr double horizontal_gap_px = 12;  // free space between two labels side by side
constexpr double vertical_gap_px = 18;    // centre to centre of labels one above the other
// A little slack (a few binary32 steps) so that a value on a tick that went through
// single precision stays on that tick instead of opening the next step of the axis.
constexpr double slack = 1e-6;

bool plain_digits(int decade) { return decade >= -3 && decade <= 4; }

double distance_needed(AxisDirection direction, double width_a, double width_b) {
  if (direction == AxisDirection::vertical) return vertical_gap_px;
  return (width_a + width_b) / 2 + horizontal_gap_px;
}

constexpr double log2_ = 0.30102999566398120, log5 = 0.69897000433601880;

// The greatest of log10 of 1, 2, 5 × 10^k at or below v, and the least at or above.
double floor_125(double v) {
  const double d = std::floor(v + slack);
  const double f = v - d;
  if (f + slack >= log5) return d + log5;
  if (f + slack >= log2_) return d + log2_;
  return d;
}
double ceil_125(double v) {
  const double d = std::floor(v - slack);
  const double f = v - d;
  if (f - slack <= 0) return d;
  if (f - slack <= log2_) return d + log2_;
  if (f - slack <= log5) return d + log5;
  return d + 1;
}

}  // namespace

LogAxis make_log_axis(double min_value, double max_value, double pixel_low, double pixel_high) {
  LogAxis axis{0, 1, pixel_low, pixel_high};
  const bool min_ok = std::isfinite(min_value) && min_value > 0;
  const bool max_ok = std::isfinite(max_value) && max_value > 0;
  if (!min_ok && !max_ok) return axis;
  if (!min_ok) min_value = max_value;
  if (!max_ok) max_value = min_value;
  if (min_value > max_value) std::swap(min_value, max_value);
  axis.low = floor_125(std::log10(min_value));
  axis.high = ceil_125(std::log10(max_value));
  // Widen a very short axis step by step on the 1-2-5 ladder, alternately at each end.
  for (bool at_top = true; axis.high - axis.low < log5 - slack; at_top = !at_top) {
    if (at_top) {
      axis.high = ceil_125(axis.high + 0.01);
    } else {
      axis.low = floor_125(axis.low - 0.01);
    }
  }
  return axis;
}

double log_to_pixel(const LogAxis& axis, double log10_value) {
  return axis.pixel_low +
         (log10_value - axis.low) / (axis.high - axis.low) * (axis.pixel_high - axis.pixel_low);
}

double to_pixel(const LogAxis& axis, double value) { return log_to_pixel(axis, std::log10(value)); }

std::string tick_label(int mantissa, int decade) {
  std::string text;
  if (plain_digits(decade)) {
    if (decade >= 0) {
      text = std::to_string(mantissa) + std::string(static_cast<std::size_t>(decade), '0');
    } else {
      text =
          "0." + std::string(static_cast<std::size_t>(-decade - 1), '0') + std::to_string(mantissa);
    }
    return text;
  }
  if (mantissa != 1) text = std::to_string(mantissa) + "\u00D7";
  text += "10<tspan dy=\"-0.45em\" font-size=\"0.75em\">";
  if (decade < 0) text += "\u2212";
  text += std::to_string(std::abs(decade)) + "</tspan>";
  return text;
}

double tick_label_width(int mantissa, int decade) {
  double characters = 0;
  if (plain_digits(decade)) {
    characters = decade >= 0 ? 1.0 + decade : 1.0 + (-decade) + 0.5;  // the point is narrow
  } else {
    const double exponent =
        static_cast<double>(std::to_string(std::abs(decade)).size()) + (decade < 0 ? 1 : 0);
    characters = (mantissa != 1 ? 2.0 : 0.0) + 2.0 + 0.75 * exponent;
  }
  return characters * digit_width_px;
}

std::vector<AxisTick> log_axis_ticks(const LogAxis& axis, AxisDirection direction) {
  const double per_decade = std::abs(axis.pixel_high - axis.pixel_low) / (axis.high - axis.low);
  const int first = static_cast<int>(std::floor(axis.low + slack));
  const int last = static_cast<int>(std::ceil(axis.high - slack));
  const auto inside = [&](double lv) { return lv >= axis.low - slack && lv <= axis.high + slack; };

  // Labels at level 0: decades; 1: also 2 and 5 times them; 2: every tick. The
  // tightest neighbours are 1-2 and 5-10 at level 1, 9-10 at level 2.
  double widest = 0;
  for (int d = first; d <= last; ++d) {
    for (int m = 1; m <= 9; ++m) widest = std::max(widest, tick_label_width(m, d));
  }
  const double needed = distance_needed(direction, widest, widest);
  int step = 0;
  int level = 0;
  if (per_decade * (1 - std::log10(9.0)) >= needed) {
    level = 2;
  } else if (per_decade * log2_ >= needed) {
    level = 1;
  } else {
    static constexpr int steps[] = {1, 2, 3, 4, 5, 10, 20, 25, 50, 100};
    step = steps[std::size(steps) - 1];
    for (const int candidate : steps) {
      if (candidate * per_decade >= needed) {
        step = candidate;
        break;
      }
    }
  }
  const bool minor = per_decade >= 40;

  std::vector<AxisTick> ticks;
  for (int d = first; d <= last; ++d) {
    for (int m = 1; m <= 9; ++m) {
      const double lv = d + std::log10(static_cast<double>(m));
      if (!inside(lv) || (m > 1 && !minor)) continue;
      AxisTick tick;
      tick.pixel = log_to_pixel(axis, lv);
      tick.decade = m == 1;
      if (m == 1) {
        // Floor-modulo so that negative decades follow the pattern of positive ones.
        tick.labelled = level > 0 || ((d % step) + step) % step == 0;
      } else {
        tick.labelled = level == 2 || (level == 1 && (m == 2 || m == 5));
      }
      if (tick.labelled) {
        tick.label = tick_label(m, d);
        tick.label_width = tick_label_width(m, d);
      }
      ticks.push_back(tick);
    }
  }
  return ticks;
}

}  // namespace gmimp::plot
