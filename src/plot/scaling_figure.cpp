/*
 * Draws the panels of magnitude scaling as one SVG and writes the same points as CSV. scaling_svg
 * places the panels three to a row and gives each a magnitude axis with the range of the whole
 * figure, so panels compare directly, while each panel fits its own median axis. The legend is
 * gathered from the same curves and styled by the same functions, so its keys match the lines. The
 * CSV also holds the points whose median cannot go on a log axis.
 */
#include "plot/scaling_figure.h"

#include <algorithm>
#include <cmath>

#include "plot/chart_frame.h"
#include "plot/figure_style.h"
#include "plot/measure_units.h"
#include "plot/period_figure.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

constexpr int columns = 3;
constexpr double panel_width = 270, panel_height = 220, gap_x = 78, gap_y = 80;
// The axes end `inset` inside the frame, so that a marker at an extreme value does not sit on the
// frame line.
constexpr double left = 84, top = 96, inset = 9;


std::string scenario_codes(const ScalingFigure& figure) {
  return "event type " + figure.event_type + " \u00B7 fault type " + figure.fault_type;
}

// The range covers all panels, but the pixels are those of `box`, so the axis is made anew for
// each panel.
LinearAxis mw_axis(const ScalingFigure& figure, const PlotBox& box) {
  double lo = INFINITY, hi = -INFINITY;
  for (const ScalingPanel& panel : figure.panels) {
    for (const ScalingCurve& curve : panel.curves) {
      for (const ScalingPoint& p : curve.points) {
        // With the running value as first argument, std::min and std::max keep it when p.mw is
        // NaN.
        lo = std::min(lo, p.mw);
        hi = std::max(hi, p.mw);
      }
    }
  }
  // Without a usable magnitude lo is still above hi; 6 then gives an axis from 6 to 7.
  if (!(lo <= hi)) lo = hi = 6;
  // Half magnitudes at both ends, a step of 0.5 (0.25 for a short range).
  LinearAxis axis{std::floor(lo * 2) / 2, std::ceil(hi * 2) / 2, 0.5, box.left + inset,
                  box.right() - inset};
  // Magnitudes 6.1 to 6.4 give 6 to 6.5, widened to 7 with a step of 0.25; 5.1 to 7.3 give 5 to
  // 7.5 with a step of 0.5. The widening also keeps a single magnitude such as 6.0 from making an
  // axis of no length.
  if (axis.high - axis.low < 1) axis.high = axis.low + 1;
  if (axis.high - axis.low <= 1) axis.step = 0.25;
  return axis;
}

void append_panel(std::string& svg, const ScalingPanel& panel, const PlotBox& box,
                  const LinearAxis& x) {
  double lo = NAN, hi = NAN;
  for (const ScalingCurve& curve : panel.curves) {
    for (const ScalingPoint& p : curve.points) {
      if (!on_log_axis(p.median)) continue;
      // The negated comparison is true while lo is NaN, so the first usable median sets both ends.
      // Only medians count here, not the low and high values.
      if (!(lo <= p.median)) lo = p.median;
      if (!(hi >= p.median)) hi = p.median;
    }
  }
  // Pixels grow downwards in SVG, so the low end of the axis is at the bottom of the box.
  const LogAxis y = make_log_axis(lo, hi, box.bottom() - inset, box.top + inset);
  // Axis titles are taken as markup, as the tspan below shows, so text from the data must be
  // escaped first.
  const std::string title = xml_text(with_unit("Median " + panel.label, panel.unit));
  append_linear_log_frame(
      svg, box, x, y,
      {"Magnitude M<tspan font-size=\"0.75em\" dy=\"0.3em\">w</tspan>", title, true});
  for (const ScalingCurve& curve : panel.curves) {
    // The site class gives the colour and the slot the rest of the style; append_legend splits the
    // two again.
    const SeriesStyle style =
        distance_style(curve.slot, site_class_style(curve.site_class, curve.class_position).colour);
    std::vector<CurvePoint> pixels;
    pixels.reserve(curve.points.size());
    for (const ScalingPoint& p : curve.points) {
      if (on_log_axis(p.median)) {
        pixels.push_back({linear_to_pixel(x, p.mw), to_pixel(y, p.median), true});
      } else {
        // An empty point holds the place of a median that has no logarithm, so its neighbours are
        // not passed on as if they followed each other.
        pixels.push_back({});
      }
    }
    append_curve(svg, "scaling", pixels, style, 3.6);
  }
}

// Right of the panels: the site classes by colour, the distances by line style.
void append_legend(std::string& svg, const ScalingFigure& figure, double x) {
  double y = top + 8;
  append_text(svg, x, y, "Site class", "start", 13, "font-weight=\"bold\"");
  y += 24;
  // Both parts of the pair go into the colour, so both identify a class. Classes stay in the order
  // first met; slots are sorted below.
  std::vector<std::pair<std::string, int>> classes;
  std::vector<int> slots;
  for (const ScalingPanel& panel : figure.panels) {
    for (const ScalingCurve& curve : panel.curves) {
      const std::pair<std::string, int> c{curve.site_class, curve.class_position};
      if (std::find(classes.begin(), classes.end(), c) == classes.end()) classes.push_back(c);
      if (std::find(slots.begin(), slots.end(), curve.slot) == slots.end())
        slots.push_back(curve.slot);
    }
  }
  std::sort(slots.begin(), slots.end());
  for (const auto& [site_class, position] : classes) {
    const SeriesStyle style = site_class_style(site_class, position);
    svg += "<rect";
    append_attribute(svg, "x", x);
    append_attribute(svg, "y", y - 7);
    svg += " width=\"28\" height=\"12\" fill=\"";
    svg += style.colour;
    svg += "\"/>\n";
    append_text(svg, x + 36, y + 4, site_class.empty() ? "(blank)" : xml_text(site_class), "start",
                13);
    y += 24;
  }
  y += 12;
  append_text(svg, x, y, "Distance", "start", 13, "font-weight=\"bold\"");
  y += 24;
  for (const int slot : slots) {
    // Drawn in a neutral colour because a distance has no colour of its own.
    const SeriesStyle style = distance_style(slot, neutral_colour);
    svg += "<path d=\"M";
    append_number(svg, x);
    svg += ',';
    append_number(svg, y);
    svg += "h40\"";
    append_stroke(svg, style, 2);
    svg += "/>\n";
    append_marker(svg, style.marker, x + 20, y, 3.6, style.colour, true);
    // The slot indexes spectrum_distances directly, so it must lie within that array.
    append_text(svg, x + 48, y + 4,
                short_number(spectrum_distances[static_cast<std::size_t>(slot)]) + " km", "start",
                13);
    y += 24;
  }
}

}  // namespace

std::string scaling_svg(const ScalingFigure& figure) {
  // Rounds up: 7 panels give (7 + 2) / 3 = 3 rows. The minimum of 1 keeps room for the legend when
  // there are no panels.
  const int rows =
      std::max<int>(1, (static_cast<int>(figure.panels.size()) + columns - 1) / columns);
  // 84 + 3 * 270 + 2 * 78 + 24 = 1074, whatever the number of panels, which makes the drawing 1214
  // wide.
  const double legend_x = left + columns * panel_width + (columns - 1) * gap_x + 24;
  const int total_width = static_cast<int>(legend_x + 140);
  const int total_height = static_cast<int>(top + rows * (panel_height + gap_y) + 10);
  std::string svg = svg_start(total_width, total_height);
  const std::string title =
      "Magnitude scaling of the median at " + short_number(spectrum_distances[0]) + ", " +
      short_number(spectrum_distances[1]) + " and " + short_number(spectrum_distances[2]) + " km";
  svg += "<title>" + title + ", " + xml_text(scenario_codes(figure)) + "</title>\n";
  append_text(svg, left, 28, title, "start", 17, "font-weight=\"bold\" fill=\"#111111\"");
  append_text(svg, left, 50,
              xml_text(scenario_codes(figure)) +
                  " \u00B7 one point per scenario, between the grid distances around each distance",
              "start", 13, "fill=\"#333333\"");
  for (std::size_t k = 0; k < figure.panels.size(); ++k) {
    // Filled row by row: panel 4 is in row 1, column 1, with its corner at 84 + 348 = 432 and 96 +
    // 300 = 396.
    const int row = static_cast<int>(k) / columns, column = static_cast<int>(k) % columns;
    const PlotBox box{left + column * (panel_width + gap_x), top + row * (panel_height + gap_y),
                      panel_width, panel_height};
    append_text(svg, box.left + panel_width / 2, box.top - 10,
                xml_text(with_unit(figure.panels[k].label, figure.panels[k].unit)), "middle", 13,
                "font-weight=\"bold\"");
    append_panel(svg, figure.panels[k], box, mw_axis(figure, box));
  }
  append_legend(svg, figure, legend_x);
  svg += svg_end;
  return svg;
}

std::string scaling_csv(const ScalingFigure& figure) {
  std::string csv(scaling_csv_header);
  for (const ScalingPanel& panel : figure.panels) {
    for (const ScalingCurve& curve : panel.curves) {
      for (const ScalingPoint& p : curve.points) {
        // The order of the fields must stay that of scaling_csv_header.
        csv += panel.label + "," + curve.site_class + "," +
               short_number(spectrum_distances[static_cast<std::size_t>(curve.slot)]) + "," +
               short_number(p.mw, 4) + "," + short_number(p.median, 7) + "," +
               short_number(p.low, 7) + "," + short_number(p.high, 7) + "," + p.file + "\n";
      }
    }
  }
  return csv;
}

}  // namespace gmimp::plot
