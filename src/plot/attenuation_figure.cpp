#include "plot/attenuation_figure.h"

#include <algorithm>
#include <cmath>

#include "plot/chart_frame.h"
#include "plot/figure_style.h"
#include "plot/measure_units.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

constexpr int width = 920, height = 560;
constexpr PlotBox box{84, 70, 580, 410};
constexpr double legend_left = 690, sample_width = 40;
// The markers along the epsilon edges: their size and distance apart along an edge; the
// distance apart of the whiskers of curves of one distance.
constexpr double epsilon_marker_size = 3.2, epsilon_marker_spacing = 70, whisker_spacing = 10;
// Distance between the series blocks of one measure: the median is at index measure, the lower
// bound at measure + n and the upper bound at measure + 2 * n.
constexpr int n = layout::measures_per_block;

// NaN stands for "no value yet". The negated comparison is true when either side is NaN, so a NaN
// start takes over the first real bound, while a NaN in r leaves the range as it was.
void widen(ValueRange& into, const ValueRange& r) {
  if (!(into.min <= r.min)) into.min = std::isnan(r.min) ? into.min : r.min;
  if (!(into.max >= r.max)) into.max = std::isnan(r.max) ? into.max : r.max;
}

// lx and ly are already logarithms; the axes turn them into pixels.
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

// The widest sigma of a measure over the bins, in log10, from the bins' extremes.
double widest_log_sigma(const CurveBins& bins, int measure) {
  // Starting at 0 keeps the result from going negative, so the factor computed from it in
  // figure_extent is at least 1 when epsilon exceeds 1.
  double widest = 0;
  // The slots hold series_count entries for each bin, one bin after another; the condition stops
  // before an incomplete bin.
  for (std::size_t at = 0; at + static_cast<std::size_t>(bins.series_count) <= bins.slots.size();
       at += static_cast<std::size_t>(bins.series_count)) {
    const SeriesBin& median = bins.slots[at + static_cast<std::size_t>(measure)];
    const SeriesBin& low = bins.slots[at + static_cast<std::size_t>(measure + n)];
    const SeriesBin& high = bins.slots[at + static_cast<std::size_t>(measure + 2 * n)];
    // The ratio of bound to median is one sigma as a factor: an upper bound of 0.4 over a median
    // of 0.2 gives log10(2) = 0.301. This width is a local value, not the figure's pixel width.
    for (const double width :
         {std::log10(high.max_y / median.max_y), std::log10(median.min_y / low.min_y)}) {
      // Bins without usable values give NaN or infinite logarithms, and one of those would spoil
      // the axis range.
      if (std::isfinite(width)) widest = std::max(widest, width);
    }
  }
  return widest;
}

Extent figure_extent(const AttenuationFigure& figure) {
  // Block 0 is the median, block 1 the lower and block 2 the upper bound, so m + block * n visits
  // the three series of this measure.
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
    // Up to epsilon 1 the epsilon edges lie within the one-sigma band, whose range is already
    // included.
    if (figure.epsilon > 1) {
      // The epsilon band reaches (epsilon - 1) sigma beyond the one-sigma band.
      const double beyond =
          std::pow(10.0, (figure.epsilon - 1) * widest_log_sigma(*c.bins, figure.measure));
      // With a median of 0.2, bounds of 0.1 and 0.4 and epsilon 2, beyond is 2 and the range
      // becomes 0.05 to 0.8, which is 0.2 divided and multiplied by 2 squared. Using the widest
      // sigma for the whole curve may leave spare room but needs no second pass over the drawn
      // points.
      const ValueRange low = y_range(*c.bins, figure.measure + n);
      const ValueRange high = y_range(*c.bins, figure.measure + 2 * n);
      widen(e.ys, {low.min / beyond, high.max * beyond});
    }
  }
  return e;
}

void append_band(std::string& svg, std::vector<std::vector<BandPoint>> bands,
                 const SeriesStyle& style, std::string_view hatch_id, const LogAxis& x,
                 const LogAxis& y) {
  // A band of one pixel column has no area: its bounds are whiskers (append_whiskers).
  std::erase_if(bands, [](const std::vector<BandPoint>& band) { return band.size() < 2; });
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
    svg += "Z\"";
    append_band_fill(svg, hatch_id, style);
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

// True when every point of the line is at one distance: a grid of one distance repeated.
bool one_column(const std::vector<LogPoint>& line) {
  return std::all_of(line.begin(), line.end(),
                     [&](const LogPoint& p) { return p.lx == line.front().lx; });
}

// The median; a line of one column is shown by its marker, `dodge` pixels aside (see
// append_whiskers).
void append_median(std::string& svg, const std::vector<std::vector<LogPoint>>& lines,
                   const SeriesStyle& style, const LogAxis& x, const LogAxis& y, double dodge) {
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
    const bool column = one_column(line);
    if (!column && points > 12) continue;
    for (const LogPoint& p : line) {
      append_marker(svg, style.marker, log_to_pixel(x, p.lx) + (column ? dodge : 0),
                    log_to_pixel(y, p.ly), 3.5, style.colour, true);
    }
  }
}

// The curve's own marker, open, every `spacing` pixels along the polylines, from
// `phase` on: it tells whose an epsilon edge is where the edges of several curves of
// one colour run together.
void append_markers_along(std::string& svg, const std::vector<std::vector<CurvePoint>>& lines,
                          double spacing, double phase, const SeriesStyle& style) {
  for (const auto& line : lines) {
    double next = phase;
    double travelled = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
      const double dx = line[i].x - line[i - 1].x, dy = line[i].y - line[i - 1].y;
      const double step = std::hypot(dx, dy);
      for (; step > 0 && next <= travelled + step; next += spacing) {
        const double t = (next - travelled) / step;
        append_marker(svg, style.marker, line[i - 1].x + t * dx, line[i - 1].y + t * dy,
                      epsilon_marker_size, style.colour, false);
      }
      travelled += step;
    }
  }
}

// The segments of a curve from its median to its upper bound, and from its lower bound
// to its median: where its epsilon edges and whiskers are drawn.
struct SigmaSegments {
  std::vector<std::vector<BandPoint>> upper, lower;
};

// The edges of median x e^(+/- epsilon sigma): at each pixel column from the median
// and the bound there, ln edge = ln median +/- epsilon (ln bound - ln median); dotted,
// with the curve's marker along them (`phase`: where along the edge it first sits).
void append_epsilon_edges(std::string& svg, const SigmaSegments& sigma, double epsilon,
                          const SeriesStyle& style, const LogAxis& x, const LogAxis& y,
                          double phase) {
  std::vector<std::vector<CurvePoint>> edges;
  const auto edge = [&](const std::vector<std::vector<BandPoint>>& segments, bool upper) {
    for (const auto& band : segments) {
      std::vector<CurvePoint>& pixels = edges.emplace_back();
      for (const BandPoint& p : band) {
        const double ly = upper ? p.low_ly + epsilon * (p.high_ly - p.low_ly)
                                : p.high_ly - epsilon * (p.high_ly - p.low_ly);
        pixels.push_back({log_to_pixel(x, p.lx), log_to_pixel(y, ly), true});
      }
    }
  };
  edge(sigma.upper, true);
  edge(sigma.lower, false);
  svg += "<path class=\"epsilon\" d=\"";
  for (const auto& pixels : edges) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      svg += i == 0 ? 'M' : 'L';
      append_number(svg, pixels[i].x);
      svg += ',';
      append_number(svg, pixels[i].y);
    }
  }
  svg += '"';
  append_stroke(svg, {style.colour, epsilon_dash, style.marker, style.hatch_angle},
                epsilon_edge_stroke_width);
  svg += "/>\n";
  append_markers_along(svg, edges, epsilon_marker_spacing, phase, style);
}

// The bounds of a band of one pixel column as whiskers: solid to median x e^(+/-sigma),
// dotted on to median x e^(+/-epsilon sigma) with the curve's open marker at each end.
// Curves drawn so stand `dodge` pixels apart, so that their whiskers do not cover each
// other.
void append_whiskers(std::string& svg, const SigmaSegments& sigma, double epsilon,
                     const SeriesStyle& style, const LogAxis& x, const LogAxis& y, double dodge) {
  const auto& upper = sigma.upper;
  const auto& lower = sigma.lower;
  if (upper.size() != lower.size()) return;
  const SeriesStyle solid{style.colour, "", style.marker, style.hatch_angle};
  const SeriesStyle dotted{style.colour, epsilon_dash, style.marker, style.hatch_angle};
  for (std::size_t b = 0; b < upper.size(); ++b) {
    if (upper[b].size() != 1 || lower[b].size() != 1) continue;
    const BandPoint& up = upper[b].front();    // low_ly: the median, high_ly: the upper bound
    const BandPoint& down = lower[b].front();  // low_ly: the lower bound, high_ly: the median
    const double px = log_to_pixel(x, up.lx) + dodge;
    const auto pixel = [&](double ly) { return log_to_pixel(y, ly); };
    const auto vertical = [&](double from_ly, double to_ly) {
      svg += 'M';
      append_number(svg, px);
      svg += ',';
      append_number(svg, pixel(from_ly));
      svg += 'V';
      append_number(svg, pixel(to_ly));
    };
    svg += "<path class=\"sigma\" d=\"";
    vertical(down.low_ly, up.high_ly);
    svg += "m-4,0h8M";
    append_number(svg, px - 4);
    svg += ',';
    append_number(svg, pixel(down.low_ly));
    svg += "h8\"";
    append_stroke(svg, solid, band_edge_stroke_width);
    svg += "/>\n";
    if (epsilon <= 0) continue;
    const double high = up.low_ly + epsilon * (up.high_ly - up.low_ly);
    const double low = down.high_ly - epsilon * (down.high_ly - down.low_ly);
    svg += "<path class=\"epsilon\" d=\"";
    vertical(up.high_ly, high);
    vertical(down.low_ly, low);
    svg += '"';
    append_stroke(svg, dotted, epsilon_edge_stroke_width);
    svg += "/>\n";
    for (const double ly : {high, low}) {
      append_marker(svg, style.marker, px, pixel(ly), epsilon_marker_size, style.colour, false);
    }
  }
}

void append_curve(std::string& svg, const AttenuationFigure& figure, std::size_t k,
                  const LogAxis& x, const LogAxis& y) {
  const AttenuationCurve& curve = figure.curves[k];
  const int measure = figure.measure;
  const std::string hatch = "band-" + std::to_string(k);
  const double count = static_cast<double>(figure.curves.size());
  const double position = static_cast<double>(k);
  const double dodge = (position - (count - 1) / 2) * whisker_spacing;
  svg += figure.legend_title == "Scenario" ? "<g class=\"scenario\" data-scenario=\""
                                           : "<g class=\"site-class\" data-site-class=\"";
  append_xml_text(svg, curve.legend);
  svg += "\">\n";
  append_band(svg, band_segments(*curve.bins, measure + n, measure + 2 * n, x), curve.style, hatch,
              x, y);
  const SigmaSegments sigma{band_segments(*curve.bins, measure, measure + 2 * n, x),
                            band_segments(*curve.bins, measure + n, measure, x)};
  if (figure.epsilon > 0) {
    // The curves' markers take turns along the edges, so that they do not sit together.
    const double phase = epsilon_marker_spacing * (position + 0.5) / count;
    append_epsilon_edges(svg, sigma, figure.epsilon, curve.style, x, y, phase);
  }
  append_whiskers(svg, sigma, figure.epsilon, curve.style, x, y, dodge);
  append_median(svg, series_lines(*curve.bins, measure, x), curve.style, x, y, dodge);
  svg += "</g>\n";
}

// One entry per curve, drawn as the curve is, then what thick, thin and dotted lines mean.
void append_legend_at(std::string& svg, const AttenuationFigure& figure, double legend_x,
                      double top) {
  append_text(svg, legend_x, top, xml_text(figure.legend_title), "start", 13,
              "font-weight=\"bold\"");
  // With an epsilon band, each entry shows its dotted edges and their marker too.
  const bool epsilon = figure.epsilon > 0;
  const double row = epsilon ? 36 : 28;
  top += epsilon ? 30 : 26;
  for (std::size_t k = 0; k < figure.curves.size(); ++k) {
    const AttenuationCurve& c = figure.curves[k];
    append_band_sample(svg, legend_x, top, sample_width, c.style, "band-" + std::to_string(k));
    if (epsilon) append_epsilon_sample(svg, legend_x, top, sample_width, c.style, 13);
    std::string text = c.legend.empty() ? std::string("(blank)") : xml_text(c.legend);
    if (std::isnan(y_range(*c.bins, figure.measure).min)) text += " (no values)";
    append_text(svg, legend_x + sample_width + 8, top + 4, text, "start", 13);
    top += row;
  }
  top += 12;
  const SeriesStyle grey{neutral_colour, "", MarkerShape::circle, 45};
  append_band_sample(svg, legend_x, top, sample_width, grey, "band-grey", false, true);
  append_text(svg, legend_x + sample_width + 8, top + 4, "median", "start", 12, "fill=\"#333333\"");
  top += 28;
  append_band_sample(svg, legend_x, top, sample_width, grey, "band-grey", true, false);
  append_text(svg, legend_x + sample_width + 8, top,
              "median \u00D7 e<tspan dy=\"-0.4em\" "
              "font-size=\"0.8em\">\u00B1\u03C3</tspan>",
              "start", 12, "fill=\"#333333\"");
  append_text(svg, legend_x + sample_width + 8, top + 14, "16th and 84th percentiles", "start", 11,
              "fill=\"#555555\"");
  if (figure.epsilon <= 0) return;
  top += 34;
  append_epsilon_sample(svg, legend_x, top, sample_width, grey);
  append_text(svg, legend_x + sample_width + 8, top,
              "median \u00D7 e<tspan dy=\"-0.4em\" font-size=\"0.8em\">\u00B1" +
                  short_number(figure.epsilon) + "\u03C3</tspan>",
              "start", 12, "fill=\"#333333\"");
  append_text(svg, legend_x + sample_width + 8, top + 14,
              percentile_text(figure.epsilon) + " percentiles", "start", 11, "fill=\"#555555\"");
}

void append_legend(std::string& svg, const AttenuationFigure& figure) {
  append_legend_at(svg, figure, legend_left, box.top + 8);
}

// The hatch patterns of the curves' bands and of the legend's grey sample.
void append_patterns(std::string& svg, const AttenuationFigure& figure) {
  // Ids hold for the whole SVG document, so one set of patterns serves every panel that refers to
  // it.
  svg += "<defs>\n";
  for (std::size_t k = 0; k < figure.curves.size(); ++k) {
    append_hatch_pattern(svg, "band-" + std::to_string(k), figure.curves[k].style);
  }
  append_hatch_pattern(svg, "band-grey", {neutral_colour, "", MarkerShape::circle, 45});
  svg += "</defs>\n";
}

// The frame, the clip path and the curves of a figure in `panel`; returns what it shows.
Extent append_panel(std::string& svg, const AttenuationFigure& figure, const PlotBox& panel,
                    const std::string& clip_id, bool y_title) {
  const Extent e = figure_extent(figure);
  // Curves of a few points are shown by their markers too: then the axes end a little
  // inside the frame, so that no marker sits on it.
  const double inset = e.lines <= 12 ? 9 : 0;
  const LogAxis x = make_log_axis(e.xs.min, e.xs.max, panel.left + inset, panel.right() - inset);
  // The lower bound maps to the bottom, because SVG pixel rows grow downwards.
  const LogAxis y = make_log_axis(e.ys.min, e.ys.max, panel.bottom() - inset, panel.top + inset);
  // Kept in a named string because the frame receives a view of it.
  const std::string title = xml_text(with_unit(figure.measure_label, figure.unit));
  append_log_frame(svg, panel, x, y,
                   {"Rupture distance R<tspan font-size=\"0.75em\" dy=\"0.3em\">rup</tspan>"
                    "<tspan dy=\"-0.3em\"> (km)</tspan>",
                    y_title ? std::string_view(title) : std::string_view(), true});
  // The id must differ between panels of one SVG, as each clip path covers its own rectangle.
  append_clip_path(svg, clip_id, panel);
  svg += "<g clip-path=\"url(#" + clip_id + ")\">\n";
  for (std::size_t k = 0; k < figure.curves.size(); ++k) append_curve(svg, figure, k, x, y);
  svg += "</g>\n";
  return e;
}

std::string figure_note(const AttenuationFigure& figure, const Extent& e) {
  std::string note;
  if (figure.curves.empty()) note = "No curve of this figure has values.";
  if (e.xs.min == e.xs.max && figure.curves.size() > 1) {
    note +=
        "Every grid distance is the same: the curves' bounds are drawn as whiskers, set side by "
        "side. ";
  }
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

AttenuationCurve site_class_curve(const std::string& site_class, int position,
                                  const CurveBins& bins) {
  // The curve keeps a pointer to bins, not a copy, so bins must outlive every figure that holds
  // the curve.
  return {site_class, site_class_style(site_class, position), &bins};
}

std::string attenuation_svg(const AttenuationFigure& figure) {
  // Escaped once here, because the label goes into both the title element and the heading.
  const std::string label = xml_text(figure.measure_label);
  std::string svg = svg_start(width, height);
  svg +=
      "<title>" + label + " against rupture distance, " + xml_text(figure.subtitle) + "</title>\n";
  append_text(svg, box.left, 28, label + " against rupture distance", "start", 17,
              "font-weight=\"bold\" fill=\"#111111\"");
  append_text(svg, box.left, 50,
              xml_text(figure.subtitle) + " \u00B7 median and \u00B11\u03C3" +
                  (figure.epsilon > 0 ? " and \u00B1" + short_number(figure.epsilon) + "\u03C3"
                                      : std::string()),
              "start", 13, "fill=\"#333333\"");
  append_patterns(svg, figure);
  // The extent found while drawing is kept for the note, which reports the values left out.
  const Extent e = append_panel(svg, figure, box, "plot-area", true);
  append_legend(svg, figure);
  append_figure_note(svg, box.left, height - 12, figure_note(figure, e));
  svg += svg_end;
  return svg;
}

std::string trellis_svg(const std::vector<AttenuationFigure>& panels, const std::string& title,
                        const std::string& subtitle) {
  constexpr int columns = 3;
  constexpr double panel_width = 270, panel_height = 210, gap_x = 78, gap_y = 74;
  constexpr double left = 84, top = 96;
  // Rounds up: 7 panels give (7 + 2) / 3 = 3 rows. No panels still count as one row, which keeps
  // the height sensible for the headings.
  const int rows = std::max<int>(1, (static_cast<int>(panels.size()) + columns - 1) / columns);
  // 84 + 810 + 156 + 250 = 1300; the last 250 are the legend's column. Three rows give a height of
  // 96 + 3 * 284 + 20 = 968.
  const int total_width =
      static_cast<int>(left + columns * panel_width + (columns - 1) * gap_x + 250);
  const int total_height = static_cast<int>(top + rows * (panel_height + gap_y) + 20);
  std::string svg = svg_start(total_width, total_height);
  svg += "<title>" + xml_text(title) + "</title>\n";
  append_text(svg, left, 28, xml_text(title), "start", 17, "font-weight=\"bold\" fill=\"#111111\"");
  append_text(svg, left, 50, xml_text(subtitle), "start", 13, "fill=\"#333333\"");
  // Must come before the calls to panels.front(), which needs at least one panel.
  if (panels.empty()) return svg + std::string(svg_end);
  // Patterns come from the first panel alone, so curve k must have the same style in every panel,
  // and no panel may have more curves than the first.
  append_patterns(svg, panels.front());
  for (std::size_t k = 0; k < panels.size(); ++k) {
    // Panels fill row by row: k = 4 gives row 1, column 1, with its corner at x = 84 + 348 = 432
    // and y = 96 + 284 = 380.
    const int row = static_cast<int>(k) / columns, column = static_cast<int>(k) % columns;
    const PlotBox panel_box{left + column * (panel_width + gap_x),
                            top + row * (panel_height + gap_y), panel_width, panel_height};
    append_text(svg, panel_box.left + panel_width / 2, panel_box.top - 10,
                xml_text(with_unit(panels[k].measure_label, panels[k].unit)), "middle", 13,
                "font-weight=\"bold\"");
    // No title on the y axis, since the heading above the panel already names measure and unit.
    append_panel(svg, panels[k], panel_box, "panel-" + std::to_string(k), false);
  }
  // One legend for all panels, right of them.
  append_legend_at(svg, panels.front(), left + columns * panel_width + (columns - 1) * gap_x + 24,
                   top);
  svg += svg_end;
  return svg;
}

}  // namespace gmimp::plot
