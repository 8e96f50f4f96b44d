/*
 * Draws response spectra as an SVG with one panel per site class, and gives the caption and the
 * table that go with it. spectra_svg first settles what the panels share (measure content,
 * distances, geometry and axis ranges), then appends patterns, panels, legend and note to one
 * string. spectrum_points turns a line's stored values into points for both the drawing and the
 * CSV, so the two show the same numbers. Values that a log axis cannot hold are skipped or break a
 * line or band rather than being moved. Text given to append_text is already markup, so labels and
 * scenario names pass through xml_text first.
 */
#include "plot/period_figure.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "plot/chart_frame.h"
#include "plot/curve_bins.h"
#include "plot/figure_style.h"
#include "plot/measure_units.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

constexpr double left_margin = 84, panel_height = 320, panel_gap = 22;
constexpr double peak_zone = 44;  // width of the PGA place at the left of a panel
// The values of a line lie in three blocks of n: medians, lower bounds, upper bounds. Measure i of
// block b is at i + b * n, so with 23 measures the upper bound of measure 2 is at 2 + 46 = 48.
constexpr int n = layout::measures_per_block;
// Leaves its last tspan open, the one that brings the baseline back up after the subscript.
// Whoever uses it must append "</tspan>" after the text that follows, or the SVG is not well
// formed.
constexpr std::string_view rrup_text =
    "R<tspan font-size=\"0.75em\" dy=\"0.3em\">rup</tspan><tspan dy=\"-0.3em\">";


// The colour of a panel: its site class's.
std::string_view panel_colour(const SpectraFigure& figure, std::size_t p) {
  return site_class_style(figure.panels[p].site_class, static_cast<int>(p)).colour;
}

// append_patterns defines a pattern under this id and append_spectrum refers to it, so both must
// build the id here.
std::string hatch_id(std::size_t panel, int slot) {
  return "band-" + std::to_string(panel) + "-" + std::to_string(slot);
}

// "SA" when every spectral label starts with the same letters, else "spectral value".
std::string quantity_name(const MeasureLabels& labels, const SpectraContent& content) {
  std::string common;
  bool first = true;
  for (const int i : content.periodic) {
    const std::string& label = labels[i];
    std::size_t k = 0;
    // The letters are compared with their case: labels starting "SA" and "Sa" count as different
    // quantities.
    while (k < label.size() &&
           ((label[k] >= 'A' && label[k] <= 'Z') || (label[k] >= 'a' && label[k] <= 'z'))) {
      ++k;
    }
    const std::string letters = label.substr(0, k);
    if (first) {
      common = letters;
      first = false;
    } else if (letters != common) {
      // Once cleared it stays empty: a later run of letters differs from "" and clears it again,
      // and an empty run equals it.
      common.clear();
    }
  }
  return common.empty() ? "spectral value" : common;
}

std::string label_list(const MeasureLabels& labels, const std::vector<int>& which) {
  std::string text;
  for (std::size_t k = 0; k < which.size(); ++k) {
    // Three labels give "A, B and C", two give "A and B".
    if (k > 0) text += k + 1 == which.size() ? " and " : ", ";
    text += labels[which[k]];
  }
  return text;
}

// The unit of the value axis: the one unit of every measure drawn, or what the units are.
std::string value_unit(const SpectraFigure& figure, const SpectraContent& content) {
  // The set keeps each unit once, in sorted order. Measures without a unit share one empty entry,
  // so a figure where no unit was given still counts as having a single unit.
  std::set<std::string> units;
  for (const int i : content.periodic) units.insert(figure.units[i]);
  for (const int i : content.peak_acceleration) units.insert(figure.units[i]);
  if (units.size() <= 1) return unit_or_unknown(units.empty() ? "" : *units.begin());
  std::string text = "mixed units: ";
  // The entries are distinct, so only the first equals *begin and goes without a separator: "mixed
  // units: cm/s; g".
  for (const std::string& u : units) text += (u == *units.begin() ? "" : "; ") + unit_or_unknown(u);
  return text;
}

// The distance each slot stands for: the same grid distance in every panel that has
// it, or NaN when panels differ (or no panel has the slot).
struct SharedDistances {
  std::array<double, 3> rrup{NAN, NAN, NAN};
  bool panels_differ = false;
  int decimals = 1;  // one precision for all the distances named
};

// As many decimals as the smallest distance needs for three digits, 1 to 3.
int distance_decimals(const std::vector<double>& distances) {
  double smallest = INFINITY;
  for (const double d : distances) {
    if (on_log_axis(d)) smallest = std::min(smallest, d);
  }
  // INFINITY is left when no distance is positive and finite; its logarithm could not be converted
  // to int.
  if (!std::isfinite(smallest)) return 1;
  // A smallest distance of 9.8 has floor(log10) = 0 and gives 1 decimal, 0.53 gives 2 and 0.05
  // gives 3. From 10 km up the result would be 0 or less and is held at 1.
  return std::clamp(1 - static_cast<int>(std::floor(std::log10(smallest))), 1, 3);
}

std::string joined_distances(const std::vector<double>& distances, int decimals) {
  std::string text;
  for (std::size_t k = 0; k < distances.size(); ++k) {
    if (k > 0) text += k + 1 == distances.size() ? " and " : ", ";
    text += fixed_text(distances[k], decimals);
  }
  return text;
}

SharedDistances shared_distances(const SpectraFigure& figure) {
  SharedDistances shared;
  std::array<bool, 3> seen{};
  std::vector<double> all;
  for (const SpectraPanel& panel : figure.panels) {
    for (const SpectrumLine& line : panel.lines) {
      // The slot indexes arrays of three, so it must be 0, 1 or 2.
      const auto s = static_cast<std::size_t>(line.slot);
      all.push_back(line.rrup);
      // The first line seen in a slot sets the reference, and later ones must equal it exactly. A
      // panel that has no line in a slot does not make the panels differ.
      if (!seen[s]) {
        shared.rrup[s] = line.rrup;
        seen[s] = true;
      } else if (shared.rrup[s] != line.rrup) {
        shared.panels_differ = true;
      }
    }
  }
  // One mismatch blanks all three slots, so that the title, the legend and the panel headings
  // switch to the other wording together.
  if (shared.panels_differ) shared.rrup = {NAN, NAN, NAN};
  // Taken over the distances of all lines, also when the panels differ, since the panel headings
  // then print them with this precision.
  shared.decimals = distance_decimals(all);
  return shared;
}

std::vector<double> present(const std::array<double, 3>& rrup) {
  std::vector<double> out;
  for (const double r : rrup) {
    if (!std::isnan(r)) out.push_back(r);
  }
  return out;
}

// Where everything goes: panels side by side, the legend and the note under them.
struct Geometry {
  int panels = 1;
  double panel_width = 480, total_width = 640, top_margin = 84, bottom = 0, total_height = 0;
};

Geometry geometry_of(const SpectraFigure& figure, bool all_shared) {
  Geometry g;
  // At least one panel, so that a figure without data still gets a frame, which append_panel fills
  // with a message.
  g.panels = std::max<int>(1, static_cast<int>(figure.panels.size()));
  g.panel_width = g.panels >= 3 ? 250 : g.panels == 2 ? 330 : 480;
  // One panel needs 84 + 480 + 24 = 588 and is widened to 700 to leave room for the title and
  // legend; two need 84 + 660 + 22 + 24 = 790.
  g.total_width =
      std::max(700.0, left_margin + g.panels * g.panel_width + (g.panels - 1) * panel_gap + 24);
  // Panels that name their own distances need a line more above them.
  g.top_margin = all_shared ? 84 : 100;
  g.bottom = g.top_margin + panel_height;
  // The 130 px below the panels hold the period axis labels, the legend that starts 70 px down,
  // and the note 14 px above the lower edge.
  g.total_height = g.bottom + 130;
  return g;
}

// The least and greatest value drawn, over medians and bounds of every panel, so that
// all panels share one value axis and site classes compare at a glance.
ValueRange value_range(const SpectraFigure& figure, const SpectraContent& content) {
  ValueRange r{NAN, NAN};
  const auto take = [&](double v) {
    if (!on_log_axis(v)) return;
    // Written as negated comparisons because the range starts as NaN: r.min <= v is then false, so
    // the first value is taken. With v < r.min the NaN would stay for good.
    if (!(r.min <= v)) r.min = v;
    if (!(r.max >= v)) r.max = v;
  };
  for (const SpectraPanel& panel : figure.panels) {
    for (const SpectrumLine& line : panel.lines) {
      for (int i = 0; i < n; ++i) {
        // Measures that are left out must not stretch the axis, as they may be in quite different
        // units. Peak acceleration does count, since it is drawn against the same axis.
        const bool shown = std::find(content.left_out.begin(), content.left_out.end(), i) ==
                           content.left_out.end();
        if (!shown) continue;
        for (int block = 0; block < 3; ++block) take(line.values[i + block * n]);
      }
    }
  }
  return r;
}

// The band of one spectrum: hatched between its bounds, edged by thin lines, broken
// where a bound cannot go on the axes.
void append_band(std::string& svg, const std::vector<SpectrumPoint>& points, const LogAxis& x,
                 const LogAxis& y, const SeriesStyle& style, std::string_view hatch) {
  // Each stretch is a run of point indices with both bounds usable. If points 2 and 3 of five are
  // bad, the result is {0, 1} and {4}: a new stretch opens only when the last one holds something,
  // so the second bad point adds none. The final stretch can be empty, hence the test in the fill
  // loop.
  std::vector<std::vector<std::size_t>> stretches(1);
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (on_log_axis(points[k].low) && on_log_axis(points[k].high)) {
      stretches.back().push_back(k);
    } else if (!stretches.back().empty()) {
      stretches.emplace_back();
    }
  }
  const auto point = [&](std::size_t k, bool high) {
    append_number(svg, to_pixel(x, points[k].period));
    svg += ',';
    append_number(svg, to_pixel(y, high ? points[k].high : points[k].low));
  };
  for (const auto& stretch : stretches) {
    if (stretch.empty()) continue;
    svg += "<path class=\"band\" d=\"M";
    for (std::size_t j = 0; j < stretch.size(); ++j) {
      if (j > 0) svg += 'L';
      point(stretch[j], true);
    }
    // Walks back along the lower bounds to close the outline begun along the upper ones. The index
    // is unsigned, so it is compared before it is decremented; a j >= 0 test would not end.
    for (std::size_t j = stretch.size(); j-- > 0;) {
      svg += 'L';
      point(stretch[j], false);
    }
    svg += "Z\"";
    append_band_fill(svg, hatch, style);
    svg += " stroke=\"none\"/>\n";
  }
  // The edges are stroked apart from the fill, because stroking the closed outline would also draw
  // vertical lines at the ends of each stretch. One path holds both edges of all stretches, each
  // starting with its own M.
  svg += "<path class=\"sigma\" d=\"";
  for (const auto& stretch : stretches) {
    for (const bool high : {true, false}) {
      for (std::size_t j = 0; j < stretch.size(); ++j) {
        svg += j == 0 ? 'M' : 'L';
        point(stretch[j], high);
      }
    }
  }
  svg += '"';
  append_stroke(svg, style, band_edge_stroke_width);
  svg += "/>\n";
}

// PGA at its own place: an open marker with whiskers to its bounds.
void append_peak(std::string& svg, const SpectrumLine& line, int i, double peak_x, const LogAxis& y,
                 const SeriesStyle& style) {
  const double median = line.values[i], low = line.values[i + n], high = line.values[i + 2 * n];
  // Without a usable median nothing is drawn, not even whiskers; with a median but one unusable
  // bound, the marker stands alone.
  if (!on_log_axis(median)) return;
  if (on_log_axis(low) && on_log_axis(high)) {
    svg += "<path class=\"sigma\" d=\"M";
    append_number(svg, peak_x);
    svg += ',';
    append_number(svg, to_pixel(y, low));
    // The path goes up from the lower to the upper bound, steps 4 px left and draws an 8 px cap,
    // then moves to the lower bound for the other cap.
    svg += 'V';
    append_number(svg, to_pixel(y, high));
    svg += "m-4,0h8M";
    append_number(svg, peak_x - 4);
    svg += ',';
    append_number(svg, to_pixel(y, low));
    svg += "h8\"";
    append_stroke(svg, {style.colour, "", style.marker}, band_edge_stroke_width);
    svg += "/>\n";
  }
  // Comes after the whiskers so that it lies on top of them.
  append_marker(svg, style.marker, peak_x, to_pixel(y, median), 4.2, style.colour, false);
}

void append_spectrum(std::string& svg, const SpectrumLine& line, const SpectraFigure& figure,
                     const SpectraContent& content, const LogAxis& x, const LogAxis& y,
                     double peak_x, std::size_t panel) {
  const SeriesStyle style = distance_style(line.slot, panel_colour(figure, panel));
  const std::vector<SpectrumPoint> points = spectrum_points(line, content, figure.periods);
  svg += "<g class=\"distance\">\n";
  // The band goes first, so that the curve and its markers are painted over it.
  append_band(svg, points, x, y, style, hatch_id(panel, line.slot));
  std::vector<CurvePoint> pixels;
  pixels.reserve(points.size());
  for (const SpectrumPoint& p : points) {
    if (on_log_axis(p.median)) {
      pixels.push_back({to_pixel(x, p.period), to_pixel(y, p.median), true});
    } else {
      // Keeps one entry per point and marks the place of a median that has no position on the
      // axis, rather than joining its neighbours as if it had not been there.
      pixels.push_back({});
    }
  }
  append_curve(svg, "spectrum", pixels, style, 3.2);
  // The distances' PGA markers side by side, so that their whiskers do not cover each other.
  const double own_x = peak_x + (line.slot - 1) * 9.0;
  for (const int i : content.peak_acceleration) append_peak(svg, line, i, own_x, y, style);
  svg += "</g>\n";
}

void append_panel_heading(std::string& svg, const SpectraPanel& panel, const PlotBox& box,
                          const SharedDistances& shared) {
  const std::string site_class =
      panel.site_class.empty() ? std::string("(blank)") : xml_text(panel.site_class);
  // When the panels differ, the class name moves up from 10 to 24 px above the frame, to make room
  // for the line of distances at 8 px. geometry_of enlarges the top margin on the same condition.
  append_text(svg, box.left + box.width / 2, box.top - (shared.panels_differ ? 24 : 10),
              "Site class " + site_class, "middle", 13, "font-weight=\"bold\"");
  if (!shared.panels_differ || panel.lines.empty()) return;
  // The grid differs between panels: each panel names its own distances.
  std::vector<double> distances;
  for (const SpectrumLine& line : panel.lines) distances.push_back(line.rrup);
  append_text(
      svg, box.left + box.width / 2, box.top - 8,
      std::string(rrup_text) + " " + joined_distances(distances, shared.decimals) + " km</tspan>",
      "middle", 11, "fill=\"#333333\"");
}

void append_peak_zone(std::string& svg, const PlotBox& box) {
  svg += "<path d=\"M";
  append_number(svg, box.left + peak_zone);
  svg += ',';
  append_number(svg, box.top);
  svg += 'V';
  append_number(svg, box.bottom());
  svg += "\" stroke=\"#999999\" stroke-dasharray=\"3 3\"/>\n";
  append_text(svg, box.left + peak_zone / 2, box.bottom() + 18, "PGA", "middle", 11,
              "fill=\"#222222\"");
}

struct Axes {
  ValueRange periods, values;
  std::string value_title;  // XML text
};

void append_panel(std::string& svg, const SpectraFigure& figure, const SpectraContent& content,
                  const Geometry& g, const SharedDistances& shared, const Axes& axes, int p) {
  const bool has_peak = !content.peak_acceleration.empty();
  const PlotBox box{left_margin + p * (g.panel_width + panel_gap), g.top_margin, g.panel_width,
                    panel_height};
  // The period axis starts to the right of the PGA zone, because period zero has no place on a
  // logarithmic axis.
  const double axis_left = box.left + (has_peak ? peak_zone : 0) + 10;
  const LogAxis x = make_log_axis(axes.periods.min, axes.periods.max, axis_left, box.right() - 8);
  // Inset a little, so that a marker on the axis's end stays inside the frame.
  const LogAxis y = make_log_axis(axes.values.min, axes.values.max, box.bottom() - 6, box.top + 6);
  // Only the first panel carries the value title, as the panels share one value range. The frame
  // may hold a view into axes.value_title, so axes must outlive the call that draws the frame.
  FrameLabels frame{"Period (s)", p == 0 ? std::string_view(axes.value_title) : std::string_view(),
                    p == 0};
  // The first period label must leave the "PGA" label its room.
  if (has_peak) frame.x_labels_from = box.left + peak_zone + 2;
  append_log_frame(svg, box, x, y, frame);
  // Must return here: the panel count was raised to 1 for an empty figure, and figure.panels[0]
  // does not exist.
  if (figure.panels.empty()) {
    append_text(svg, box.left + box.width / 2, box.top + box.height / 2, "No values to show",
                "middle", 14, "fill=\"#555555\"");
    return;
  }
  const SpectraPanel& panel = figure.panels[static_cast<std::size_t>(p)];
  append_panel_heading(svg, panel, box, shared);
  if (has_peak) append_peak_zone(svg, box);
  if (panel.lines.empty()) {
    append_text(svg, box.left + box.width / 2, box.top + box.height / 2, "No values", "middle", 13,
                "fill=\"#555555\"");
  }
  for (const SpectrumLine& line : panel.lines) {
    append_spectrum(svg, line, figure, content, x, y, box.left + peak_zone / 2,
                    static_cast<std::size_t>(p));
  }
}

// Under the panels: one entry per distance slot drawn, in the neutral colour (the
// panels' colours are their site classes'), then what line and band mean.
void append_legend(std::string& svg, const SpectraFigure& figure, const Geometry& g,
                   const SharedDistances& shared) {
  double lx = left_margin;
  const double ly = g.bottom + 70;
  for (int s = 0; s < 3; ++s) {
    // A slot gets an entry when at least one panel has a line in it, so the legend does not name a
    // distance that is nowhere drawn.
    bool drawn = false;
    for (const SpectraPanel& panel : figure.panels) {
      for (const SpectrumLine& line : panel.lines) drawn = drawn || line.slot == s;
    }
    if (!drawn) continue;
    const SeriesStyle style = distance_style(s, neutral_colour);
    // The id must match the "band-grey-" patterns that append_patterns defines.
    append_band_sample(svg, lx, ly, 40, style, "band-grey-" + std::to_string(s));
    append_marker(svg, style.marker, lx + 20, ly, 3.2, style.colour, true);
    const double rrup = shared.rrup[static_cast<std::size_t>(s)];
    const std::string text =
        std::string(rrup_text) +
        (std::isnan(rrup) ? " nearest to " + short_number(spectrum_distances[s]) + " km</tspan>"
                          : " = " + fixed_text(rrup, shared.decimals) + " km</tspan>");
    append_text(svg, lx + 48, ly + 4, text, "start", 13);
    // The "nearest to" wording is longer than "= 10.0 km", so entries are set further apart when
    // it is used.
    lx += shared.panels_differ ? 230 : 170;
  }
  append_text(svg, lx + 10, ly - 2,
              "band: median \u00D7 e<tspan dy=\"-0.4em\" font-size=\"0.8em\">\u00B1\u03C3</tspan>",
              "start", 12, "fill=\"#333333\"");
  append_text(svg, lx + 10, ly + 13, "16th and 84th percentiles", "start", 11, "fill=\"#555555\"");
  append_text(svg, left_margin, ly + 30,
              "Colour: the site class of the panel; line style and marker: the distance.", "start",
              11, "fill=\"#555555\"");
}

// The hatch patterns of every panel's bands and of the legend's samples.
void append_patterns(std::string& svg, const SpectraFigure& figure) {
  svg += "<defs>\n";
  for (std::size_t p = 0; p < figure.panels.size(); ++p) {
    // Patterns are made for all three slots, drawn or not, so the references from bands need no
    // check. They are made per panel because the hatch takes the panel's colour.
    for (int slot = 0; slot < 3; ++slot) {
      append_hatch_pattern(svg, hatch_id(p, slot), distance_style(slot, panel_colour(figure, p)));
    }
  }
  for (int slot = 0; slot < 3; ++slot) {
    append_hatch_pattern(svg, "band-grey-" + std::to_string(slot),
                         distance_style(slot, neutral_colour));
  }
  svg += "</defs>\n";
}

std::string figure_note(const SpectraFigure& figure, const SpectraContent& content) {
  std::string note;
  if (!content.peak_acceleration.empty()) {
    note = label_list(figure.labels, content.peak_acceleration) +
           " (open markers, whiskers to \u00B11\u03C3) at the left. ";
  }
  if (!content.left_out.empty()) {
    note += "Not shown, having no period: " + label_list(figure.labels, content.left_out) + ".";
  }
  return note;
}

// Returns markup with tspan elements, so it must not go through xml_text.
std::string title_text(const SpectraFigure& figure) {
  const std::string shared = shared_distances_text(figure);
  if (shared.empty()) return "Response spectra at the grid distances nearest to 10, 30 and 100 km";
  return "Response spectra at " + std::string(rrup_text) + " = " + shared + " km</tspan>";
}

}  // namespace

std::string shared_distances_text(const SpectraFigure& figure) {
  const SharedDistances shared = shared_distances(figure);
  const std::vector<double> distances = present(shared.rrup);
  // Empty tells the title and the caption to name the target distances 10, 30 and 100 km instead.
  if (shared.panels_differ || distances.empty()) return "";
  return joined_distances(distances, shared.decimals);
}

// Plain text, unlike the title: Rrup is written without a subscript, and labels and units are not
// escaped, so a caller that puts it into markup has to do that.
std::string spectra_caption(const SpectraFigure& figure) {
  const SpectraContent content = spectra_content(figure.labels);
  const std::string shared = shared_distances_text(figure);
  std::string text = "Median of " + quantity_name(figure.labels, content) + " (" +
                     value_unit(figure, content) + ") against period at " +
                     (shared.empty() ? "the grid distances nearest to 10, 30 and 100 km"
                                     : "Rrup = " + shared + " km");
  if (!figure.periods.empty()) {
    text += "; drawn at the " + std::to_string(figure.periods.size()) +
            " periods of --periods, interpolated between the files' periods (ln value linear "
            "in ln period)";
  }
  if (!content.peak_acceleration.empty()) {
    text += "; " + label_list(figure.labels, content.peak_acceleration) +
            " drawn as a marker at the left, apart from the period axis";
  }
  text += "; the bands are median \u00D7 e^\u00B1\u03C3, the 16th and 84th percentiles";
  if (!content.left_out.empty()) {
    text += "; not shown (no period in the label): " + label_list(figure.labels, content.left_out);
  }
  return text + ".";
}

std::vector<SpectrumPoint> spectrum_points(const SpectrumLine& line, const SpectraContent& content,
                                           const std::vector<double>& periods) {
  std::vector<SpectrumPoint> points;
  // A rank counts along the increasing periods; content.periodic turns it into the measure's
  // column, and the block picks median, lower or upper bound.
  const auto value = [&](std::size_t rank, int block) {
    return static_cast<double>(line.values[content.periodic[rank] + block * n]);
  };
  // Without requested periods there is one point per spectral measure, with the stored values as
  // they are.
  if (periods.empty()) {
    for (std::size_t k = 0; k < content.periodic.size(); ++k) {
      points.push_back({content.periods[k], value(k, 0), value(k, 1), value(k, 2)});
    }
    return points;
  }
  for (const double period : periods) {
    const std::optional<PeriodNeighbours> at = period_neighbours(content.periods, period);
    if (!at) continue;  // the periods are checked against the files before drawing
    // Starts with the values at the lower neighbour. When the period is one of the files' own,
    // lower equals upper and these stand; interpolating would break the requirement of
    // log_log_between that the period lies strictly between two others.
    SpectrumPoint p{period, value(at->lower, 0), value(at->lower, 1), value(at->lower, 2)};
    if (at->lower != at->upper) {
      const double t1 = content.periods[at->lower], t2 = content.periods[at->upper];
      // For 0.2 s between 0.1 s with 0.8 and 0.4 s with 0.2, the period is halfway in ln, so the
      // result is the geometric mean, 0.4. Median and bounds are interpolated separately, so an
      // unusable bound gives NaN there and leaves the median intact.
      p.median = log_log_between(period, t1, value(at->lower, 0), t2, value(at->upper, 0));
      p.low = log_log_between(period, t1, value(at->lower, 1), t2, value(at->upper, 1));
      p.high = log_log_between(period, t1, value(at->lower, 2), t2, value(at->upper, 2));
    }
    points.push_back(p);
  }
  return points;
}

std::string spectra_csv(const SpectraFigure& figure) {
  const SpectraContent content = spectra_content(figure.labels);
  std::string csv(spectra_csv_header);
  for (const SpectraPanel& panel : figure.panels) {
    for (const SpectrumLine& line : panel.lines) {
      // Uses the same points as the curves, so with requested periods the table holds the
      // interpolated values. Points that cannot be drawn still get a row.
      for (const SpectrumPoint& p : spectrum_points(line, content, figure.periods)) {
        csv += panel.site_class + "," + short_number(line.rrup, 7) + "," +
               short_number(p.period, 7) + "," + short_number(p.median, 7) + "," +
               short_number(p.low, 7) + "," + short_number(p.high, 7) + "\n";
      }
    }
  }
  return csv;
}

std::string spectra_svg(const SpectraFigure& figure) {
  const SpectraContent content = spectra_content(figure.labels);
  const SharedDistances shared = shared_distances(figure);
  const Geometry g = geometry_of(figure, !shared.panels_differ);
  Axes axes;
  // NaN stays when there is neither a requested period nor a spectral measure; make_log_axis then
  // falls back to an axis from 1 to 10.
  axes.periods = {NAN, NAN};
  if (!figure.periods.empty()) {
    // Searches for the ends rather than relying on the order of the requested periods;
    // content.periods below is increasing, so its ends are enough.
    axes.periods = {*std::min_element(figure.periods.begin(), figure.periods.end()),
                    *std::max_element(figure.periods.begin(), figure.periods.end())};
  } else if (!content.periods.empty()) {
    axes.periods = {content.periods.front(), content.periods.back()};
  }
  axes.values = value_range(figure, content);
  const std::string quantity = xml_text(quantity_name(figure.labels, content));
  // Escaped once, as a whole, after the unit is added: units come from the user and may hold
  // characters such as "&" or "<".
  axes.value_title = xml_text(
      with_unit("Median " + quantity_name(figure.labels, content), value_unit(figure, content)));

  std::string svg = svg_start(static_cast<int>(g.total_width), static_cast<int>(g.total_height));
  svg += "<title>Response spectra, " + xml_text(figure.scenario) + "</title>\n";
  append_text(svg, left_margin, 28, title_text(figure), "start", 17,
              "font-weight=\"bold\" fill=\"#111111\"");
  append_text(svg, left_margin, 50,
              xml_text(figure.scenario) + " \u00B7 median " + quantity + " and \u00B11\u03C3",
              "start", 13, "fill=\"#333333\"");
  // Defines the ids that the panels and the legend refer to, so both depend on this call.
  append_patterns(svg, figure);
  for (int p = 0; p < g.panels; ++p) append_panel(svg, figure, content, g, shared, axes, p);
  append_legend(svg, figure, g, shared);
  append_figure_note(svg, left_margin, g.total_height - 14, figure_note(figure, content));
  svg += svg_end;
  return svg;
}

}  // namespace gmimp::plot
