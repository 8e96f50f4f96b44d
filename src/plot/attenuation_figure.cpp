#include "plot/attenuation_figure.h"

#include <cmath>

#include "plot/chart_frame.h"
#include "results/result_lines.h"
#include "plot/figure_style.h"
#include "plot/measure_units.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

constexpr int width = 880, height = 560;
constexpr PlotBox box{84, 70, 580, 410};
constexpr double legend_x = 690, sample_width = 40;
constexpr int n = layout::measures_per_block;

void widen(ValueRange& into, const ValueRange& r) {
  if (!(into.min <= r.min)) into.min = std::isnan(r.min) ? into.min : r.min;
  if (!(into.max >= r.max)) into.max = std::isnan(r.max) ? into.max : r.max;
}

void append_point(std::string& svg, const LogAxis& x, const LogAxis& y, double lx, double ly) {
  append_number(svg, log_to_pixel(x, lx));
  svg += ',';
  append_number(svg, log_to_pixel(y, ly));
}

// What the figure shows of its curves: the axes' ranges and what cannot be drawn.
struct Extent {
  ValueRange xs{NAN, NAN}, ys{NAN, NAN};
  std::int64_t lines = 0;      // grid distances of the longest curve
  std::int64_t not_shown = 0;  // values that cannot go on log axes
};

Extent figure_extent(const AttenuationFigure& figure) {
  const auto m = static_cast<std::size_t>(figure.measure);
  Extent e;
  for (const AttenuationCurve& c : figure.curves) {
    widen(e.xs, x_range(*c.bins));
    e.lines = std::max(e.lines, c.bins->points + c.bins->points_without_x);
    // A point whose distance cannot go on the axis hides all three values of the measure.
    e.not_shown += c.bins->points_without_x * 3;
    for (std::size_t block = 0; block < 3; ++block) {
      widen(e.ys, y_range(*c.bins, static_cast<int>(m + block * n)));
      e.not_shown += c.bins->values_not_shown[m + block * n];
    }
  }
  return e;
}

void append_band(std::string& svg, const std::vector<std::vector<BandPoint>>& bands,
                 const SeriesStyle& style, const LogAxis& x, const LogAxis& y) {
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
    svg += '"';
    append_attribute(svg, "fill-opacity", band_fill_opacity);
    svg += " stroke=\"none\"/>\n";
  }
  if (bands.empty()) return;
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
  append_stroke(svg, style, band_edge_stroke_width);
  svg += "/>\n";
}

void append_median(std::string& svg, const std::vector<std::vector<LogPoint>>& lines,
                   const SeriesStyle& style, const LogAxis& x, const LogAxis& y) {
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
  append_stroke(svg, style, median_stroke_width);
  svg += "/>\n";
  // A line of one point, or a curve of a few points, is shown by its points too.
  for (const auto& line : lines) {
    if (line.size() != 1 && points > 12) continue;
    for (const LogPoint& p : line) {
      append_marker(svg, style.marker, log_to_pixel(x, p.lx), log_to_pixel(y, p.ly), 3.5,
                    style.colour, true);
    }
  }
}

void append_curve(std::string& svg, const AttenuationCurve& curve, int measure,
                  const SeriesStyle& style, const LogAxis& x, const LogAxis& y) {
  svg += "<g class=\"site-class\" data-site-class=\"";
  append_xml_text(svg, curve.site_class);
  svg += "\">\n";
  append_band(svg, band_segments(*curve.bins, measure + n, measure + 2 * n, x), style, x, y);
  append_median(svg, series_lines(*curve.bins, measure, x), style, x, y);
  svg += "</g>\n";
}

// One entry per site class, drawn as its curve is, then what thick and thin lines mean.
void append_legend(std::string& svg, const AttenuationFigure& figure) {
  double top = box.top + 8;
  append_text(svg, legend_x, top, "Site class", "start", 13, "font-weight=\"bold\"");
  top += 26;
  for (std::size_t k = 0; k < figure.curves.size(); ++k) {
    const AttenuationCurve& c = figure.curves[k];
    append_band_sample(svg, legend_x, top, sample_width, series_style(static_cast<int>(k)));
    std::string text = c.site_class.empty() ? std::string("(blank)") : xml_text(c.site_class);
    if (std::isnan(y_range(*c.bins, figure.measure).min)) text += " (no values)";
    append_text(svg, legend_x + sample_width + 8, top + 4, text, "start", 13);
    top += 28;
  }
  top += 12;
  const SeriesStyle grey{"#555555", "", MarkerShape::circle};
  append_band_sample(svg, legend_x, top, sample_width, grey, false, true);
  append_text(svg, legend_x + sample_width + 8, top + 4, "median", "start", 12, "fill=\"#333333\"");
  top += 28;
  append_band_sample(svg, legend_x, top, sample_width, grey, true, false);
  append_text(svg, legend_x + sample_width + 8, top + 4, "median \u00B1 1\u03C3", "start", 12,
              "fill=\"#333333\"");
}

std::string figure_note(const AttenuationFigure& figure, const Extent& e) {
  std::string note;
  if (figure.curves.empty()) note = "No site class of this scenario has values.";
  if (e.lines > 4 * static_cast<std::int64_t>(box.width)) {
    note += "Curves from " + grouped_count(e.lines) +
            " grid distances per site class, drawn at the resolution of the figure. ";
  }
  if (e.not_shown > 0) {
    note += grouped_count(e.not_shown) +
            " values not shown: zero, negative, infinite or not a number cannot go on log axes.";
  }
  return note;
}

}  // namespace

std::string attenuation_svg(const AttenuationFigure& figure) {
  const Extent e = figure_extent(figure);
  const LogAxis x = x_axis_in(box, e.xs.min, e.xs.max);
  const LogAxis y = y_axis_in(box, e.ys.min, e.ys.max);
  const std::string label = xml_text(figure.measure_label);

  std::string svg = svg_start(width, height);
  svg +=
      "<title>" + label + " against rupture distance, " + xml_text(figure.scenario) + "</title>\n";
  append_text(svg, box.left, 28, label + " against rupture distance", "start", 17,
              "font-weight=\"bold\" fill=\"#111111\"");
  append_text(svg, box.left, 50, xml_text(figure.scenario) + " \u00B7 median and \u00B11\u03C3",
              "start", 13, "fill=\"#333333\"");
  const std::string y_title = xml_text(with_unit(figure.measure_label, figure.unit));
  append_log_frame(svg, box, x, y,
                   {"Rupture distance R<tspan font-size=\"0.75em\" dy=\"0.3em\">rup</tspan>"
                    "<tspan dy=\"-0.3em\"> (km)</tspan>",
                    y_title, true});
  append_clip_path(svg, "plot-area", box);
  svg += "<g clip-path=\"url(#plot-area)\">\n";
  for (std::size_t k = 0; k < figure.curves.size(); ++k) {
    append_curve(svg, figure.curves[k], figure.measure, series_style(static_cast<int>(k)), x, y);
  }
  svg += "</g>\n";
  append_legend(svg, figure);
  append_figure_note(svg, box.left, height - 12, figure_note(figure, e));
  svg += svg_end;
  return svg;
}

}  // namespace gmimp::plot
