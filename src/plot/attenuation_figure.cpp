#include "plot/attenuation_figure.h"

#include <cmath>

#include "plot/chart_frame.h"
#include "plot/field_text.h"
#include "plot/figure_style.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

constexpr int width = 880, height = 560;
constexpr PlotBox box{84, 70, 580, 410};
constexpr double legend_x = 690;

void widen(ValueRange& into, const ValueRange& r) {
  if (!(into.min <= r.min)) into.min = std::isnan(r.min) ? into.min : r.min;
  if (!(into.max >= r.max)) into.max = std::isnan(r.max) ? into.max : r.max;
}

void append_point(std::string& svg, const LogAxis& x, const LogAxis& y, double lx, double ly) {
  append_number(svg, log_to_pixel(x, lx));
  svg += ',';
  append_number(svg, log_to_pixel(y, ly));
}

void append_style(std::string& svg, const SeriesStyle& style, double stroke_width, double opacity) {
  svg += " fill=\"none\" stroke=\"";
  svg += style.colour;
  svg += "\" stroke-width=\"";
  append_number(svg, stroke_width);
  svg += "\" stroke-linejoin=\"round\"";
  if (opacity < 1) {
    svg += " stroke-opacity=\"";
    append_number(svg, opacity);
    svg += '"';
  }
  append_dash(svg, style.dash);
}

void append_curve(std::string& svg, const AttenuationCurve& curve, int measure,
                  const SeriesStyle& style, const LogAxis& x, const LogAxis& y) {
  const CurveBins& bins = *curve.bins;
  svg += "<g class=\"site-class\" data-site-class=\"";
  append_xml_text(svg, curve.site_class);
  svg += "\">\n";

  const auto bands = band_segments(bins, measure + layout::measures_per_block,
                                   measure + 2 * layout::measures_per_block, x);
  for (const auto& band : bands) {
    svg += "<path class=\"band\" d=\"M";
    for (std::size_t i = 0; i < band.size(); ++i) {
      if (i > 0) svg += 'L';
      append_point(svg, x, y, band[i].lx, band[i].high_ly);
    }
    for (std::size_t i = band.size(); i-- > 0;) {
      svg += 'L';
      append_point(svg, x, y, band[i].lx, band[i].low_ly);
    }
    svg += "Z\" fill=\"";
    svg += style.colour;
    svg += "\" fill-opacity=\"0.13\" stroke=\"none\"/>\n";
  }
  if (!bands.empty()) {
    svg += "<path class=\"sigma\" d=\"";
    for (const auto& band : bands) {
      for (int edge = 0; edge < 2; ++edge) {
        for (std::size_t i = 0; i < band.size(); ++i) {
          svg += i == 0 ? 'M' : 'L';
          append_point(svg, x, y, band[i].lx, edge == 0 ? band[i].high_ly : band[i].low_ly);
        }
      }
    }
    svg += '"';
    append_style(svg, style, 0.9, 0.75);
    svg += "/>\n";
  }

  const auto lines = series_lines(bins, measure, x);
  std::size_t points = 0;
  for (const auto& line : lines) points += line.size();
  svg += "<path class=\"median\" d=\"";
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      svg += i == 0 ? 'M' : 'L';
      append_point(svg, x, y, line[i].lx, line[i].ly);
    }
  }
  svg += '"';
  append_style(svg, style, 2.2, 1);
  svg += "/>\n";
  // A line of one point, or a curve of a few points, is shown by its points too.
  for (const auto& line : lines) {
    if (line.size() != 1 && points > 12) continue;
    for (const LogPoint& p : line) {
      append_marker(svg, style.marker, log_to_pixel(x, p.lx), log_to_pixel(y, p.ly), 3.5,
                    style.colour, true);
    }
  }
  svg += "</g>\n";
}

void append_legend_sample(std::string& svg, double top, const SeriesStyle& style, bool band,
                          bool line) {
  if (band) {
    svg += "<rect x=\"";
    append_number(svg, legend_x);
    svg += "\" y=\"";
    append_number(svg, top - 8);
    svg += "\" width=\"40\" height=\"16\" fill=\"";
    svg += style.colour;
    svg += "\" fill-opacity=\"0.13\"/>\n";
  }
  if (line) {
    svg += "<path d=\"M";
    append_number(svg, legend_x);
    svg += ',';
    append_number(svg, top);
    svg += "H";
    append_number(svg, legend_x + 40);
    svg += '"';
    append_style(svg, style, 2.2, 1);
    svg += "/>\n";
  }
}

}  // namespace

std::string attenuation_svg(const AttenuationFigure& figure) {
  const int m = figure.measure;
  ValueRange xs{NAN, NAN}, ys{NAN, NAN};
  std::int64_t lines = 0, not_shown = 0;
  for (const AttenuationCurve& c : figure.curves) {
    widen(xs, x_range(*c.bins));
    for (int block = 0; block < 3; ++block)
      widen(ys, y_range(*c.bins, m + block * layout::measures_per_block));
    lines = std::max(lines, c.bins->points + c.bins->points_without_x);
    // A point whose distance cannot go on the axis hides all three values of the measure.
    not_shown += c.bins->points_without_x * 3;
    for (int block = 0; block < 3; ++block) {
      not_shown +=
          c.bins->values_not_shown[static_cast<std::size_t>(m) +
                                   static_cast<std::size_t>(block * layout::measures_per_block)];
    }
  }
  const LogAxis x = x_axis_in(box, xs.min, xs.max);
  const LogAxis y = y_axis_in(box, ys.min, ys.max);
  const std::string label = xml_text(figure.measure_label);

  std::string svg = svg_start(width, height);
  svg +=
      "<title>" + label + " against rupture distance, " + xml_text(figure.scenario) + "</title>\n";
  append_text(svg, box.left, 28, label + " against rupture distance", "start", 17,
              "font-weight=\"bold\" fill=\"#111111\"");
  append_text(svg, box.left, 50, xml_text(figure.scenario) + " \u00B7 median and \u00B11\u03C3",
              "start", 13, "fill=\"#333333\"");
  append_log_frame(svg, box, x, y,
                   {"Rupture distance R<tspan font-size=\"0.75em\" dy=\"0.3em\">rup</tspan>"
                    "<tspan dy=\"-0.3em\"> (km)</tspan>",
                    label, true});
  append_clip_path(svg, "plot-area", box);
  svg += "<g clip-path=\"url(#plot-area)\">\n";
  for (std::size_t k = 0; k < figure.curves.size(); ++k) {
    append_curve(svg, figure.curves[k], m, series_style(static_cast<int>(k)), x, y);
  }
  svg += "</g>\n";

  // Legend: one entry per site class, then what line and band mean.
  double top = box.top + 8;
  append_text(svg, legend_x, top, "Site class", "start", 13, "font-weight=\"bold\"");
  top += 24;
  for (std::size_t k = 0; k < figure.curves.size(); ++k) {
    const AttenuationCurve& c = figure.curves[k];
    const SeriesStyle style = series_style(static_cast<int>(k));
    append_legend_sample(svg, top, style, true, true);
    std::string text = c.site_class.empty() ? std::string("(blank)") : xml_text(c.site_class);
    const ValueRange r = y_range(*c.bins, m);
    if (std::isnan(r.min)) text += " (no values)";
    append_text(svg, legend_x + 48, top + 4, text, "start", 13);
    top += 26;
  }
  top += 10;
  const SeriesStyle grey{"#555555", "", MarkerShape::circle};
  append_legend_sample(svg, top, grey, false, true);
  append_text(svg, legend_x + 48, top + 4, "median", "start", 12, "fill=\"#333333\"");
  top += 24;
  append_legend_sample(svg, top, grey, true, false);
  append_text(svg, legend_x + 48, top + 4, "median \u00B1 1\u03C3", "start", 12,
              "fill=\"#333333\"");

  std::string note;
  if (figure.curves.empty()) note = "No site class of this scenario has values.";
  if (lines > 4 * static_cast<std::int64_t>(box.width)) {
    note += "Curves from " + grouped_count(lines) +
            " grid distances per site class, drawn at the resolution of the figure. ";
  }
  if (not_shown > 0) {
    note += grouped_count(not_shown) +
            " values not shown: zero, negative, infinite or not a number cannot go on log axes.";
  }
  append_figure_note(svg, box.left, height - 12, note);
  svg += svg_end;
  return svg;
}

}  // namespace gmimp::plot
