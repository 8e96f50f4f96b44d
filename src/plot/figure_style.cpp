/*
 * Builds SVG text by appending to a string the caller owns. One group of functions picks a
 * SeriesStyle from small constant tables; the other turns that style into strokes, curves, bands,
 * markers and legend samples, with append_stroke as the common path for unfilled lines. svg_start
 * opens a document and leaves its root element open, so svg_end must follow the content. A further
 * group words percentiles for captions, and two checks recognise a document by the same constants
 * that svg_start writes.
 */
#include "plot/figure_style.h"

#include <cmath>
#include <string>

#include "plot/site_class_order.h"
#include "plot/svg_text.h"

namespace gmimp::plot {

SeriesStyle series_style(int index) {
  // Okabe-Ito without the yellow, which is too faint on white. No dash is a row of dots
  // like the edges of an epsilon band: each has a dash of 6 pixels or more.
  static constexpr SeriesStyle styles[] = {
      {"#0072B2", "", MarkerShape::circle, 45},              // blue
      {"#D55E00", "8 4", MarkerShape::square, -45},          // vermillion
      {"#009E73", "14 3 3 3", MarkerShape::triangle, 90},    // bluish green
      {"#CC79A7", "22 5", MarkerShape::diamond, 0},          // reddish purple
      {"#E69F00", "6 2", MarkerShape::triangle_down, 20},    // orange
      {"#56B4E9", "12 4 2 4 2 4", MarkerShape::cross, -70},  // sky blue
      {"#000000", "18 3 6 3", MarkerShape::circle, 65},      // black
  };
  constexpr int count = static_cast<int>(std::size(styles));
  // The remainder of a negative int is negative in C++, hence the second step: index -1 gives -1,
  // then 6, the last style, while index 7 gives 0.
  return styles[((index % count) + count) % count];
}

SeriesStyle site_class_style(std::string_view site_class, int position) {
  constexpr int known = 6;  // I to VI keep the first six styles
  // Rank 1 takes index 0 and rank 6 index 5; any other rank falls through to the position.
  // Position 0 then gives index 6, and position 1 gives 7, which series_style wraps to 0.
  const int rank = site_class_rank(site_class);
  return series_style(rank >= 1 && rank <= known ? rank - 1 : known + position);
}

SeriesStyle distance_style(int slot, std::string_view colour) {
  static constexpr std::string_view dashes[] = {"", "7 4", "2 3"};
  static constexpr MarkerShape markers[] = {MarkerShape::circle, MarkerShape::square,
                                            MarkerShape::triangle};
  static constexpr int hatches[] = {45, -45, 90};
  // Wraps like series_style: slot 3 gives 0 and slot -1 gives 2. The three tables must keep three
  // entries each to match this divisor.
  const int s = ((slot % 3) + 3) % 3;
  return {colour, dashes[s], markers[s], hatches[s]};
}

SeriesStyle scenario_style(int index, std::string_view colour) {
  // Dashes unlike the round dots of an epsilon band's edges: none shorter than 8 pixels
  // but the dot of a dash-dot.
  static constexpr std::string_view dashes[] = {
      "", "9 4", "14 4 3 4", "24 6", "18 4 3 4 3 4", "26 4 8 4", "8 3 8 9"};
  // Marker and hatch angle come from series_style and only colour and dash are replaced. Both
  // tables hold 7 entries, so dash and marker repeat together: index 8 gives the same pair as
  // index 1. A change in the length of the dash table must also change the 7s below.
  SeriesStyle style = series_style(index);
  // The style holds a view, not a copy, so the characters of the colour must outlive the returned
  // style.
  style.colour = colour;
  style.dash = dashes[static_cast<std::size_t>(((index % 7) + 7) % 7)];
  return style;
}

void append_dash(std::string& svg, std::string_view dash) {
  if (dash.empty()) return;
  svg += " stroke-dasharray=\"";
  svg += dash;
  svg += '"';
}

void append_stroke(std::string& svg, const SeriesStyle& style, double width) {
  svg += " fill=\"none\" stroke=\"";
  svg += style.colour;
  svg += '"';
  append_attribute(svg, "stroke-width", width);
  svg += " stroke-linejoin=\"round\"";
  // Round caps add half the stroke width at both ends of a dash. At width 1.8 the 0.5 dash grows
  // to about 2.3 and the gap of 4 shrinks to about 2.2, which reads as round dots; without the
  // caps they would be thin slivers.
  if (style.dash == epsilon_dash) svg += " stroke-linecap=\"round\"";
  append_dash(svg, style.dash);
}

void append_curve(std::string& svg, std::string_view css_class,
                  const std::vector<CurvePoint>& points, const SeriesStyle& style,
                  double marker_size) {
  svg += "<path class=\"";
  svg += css_class;
  svg += "\" d=\"";
  // Chooses between starting a new subpath and continuing one. Points drawn, drawn, gap, drawn
  // give M, L, M, so no line crosses the gap. A single drawn point between gaps gets an M alone,
  // and only its marker shows.
  bool pen_down = false;
  // Collected apart because the path's d attribute is still open during the loop. Written after
  // the path, the markers are painted over the line.
  std::string markers;
  for (const CurvePoint& p : points) {
    if (!p.drawn) {
      pen_down = false;
      continue;
    }
    svg += pen_down ? 'L' : 'M';
    append_number(svg, p.x);
    svg += ',';
    append_number(svg, p.y);
    pen_down = true;
    append_marker(markers, style.marker, p.x, p.y, marker_size, style.colour, true);
  }
  svg += '"';
  append_stroke(svg, style, 2);
  svg += "/>\n" + markers + "\n";
}

void append_hatch_pattern(std::string& svg, std::string_view id, const SeriesStyle& style) {
  svg += "<pattern id=\"";
  svg += id;
  svg +=
      "\" patternUnits=\"userSpaceOnUse\" width=\"6\" height=\"6\" "
      "patternTransform=\"rotate(";
  svg += std::to_string(style.hatch_angle);
  svg += ")\"><path d=\"M0,0V6\" stroke=\"";
  svg += style.colour;
  svg += "\" stroke-width=\"1\" stroke-opacity=\"0.5\"/></pattern>\n";
}

void append_band_fill(std::string& svg, std::string_view id, const SeriesStyle& style) {
  if (id.empty()) {
    svg += " fill=\"";
    svg += style.colour;
    svg += "\" fill-opacity=\"0.08\"";
    return;
  }
  // The reference resolves only if append_hatch_pattern has written a pattern with this id into
  // the same document.
  svg += " fill=\"url(#";
  svg += id;
  svg += ")\"";
}

namespace {

void append_horizontal(std::string& svg, double x, double at, double width,
                       const SeriesStyle& style, double stroke_width) {
  svg += "<path d=\"M";
  append_number(svg, x);
  svg += ',';
  append_number(svg, at);
  // The lower-case h is relative: x = 10 and width = 30 end the line at 40.
  svg += 'h';
  append_number(svg, width);
  svg += '"';
  append_stroke(svg, style, stroke_width);
  svg += "/>\n";
}

}  // namespace

void append_band_sample(std::string& svg, double x, double y, double width,
                        const SeriesStyle& style, std::string_view hatch_id, bool band,
                        bool median) {
  constexpr double half_height = 8;
  // SVG paints in document order, so the fill comes first, then its edges, then the median on top.
  // For y = 100 the band spans 92 to 108.
  if (band) {
    svg += "<rect";
    append_attribute(svg, "x", x);
    append_attribute(svg, "y", y - half_height);
    append_attribute(svg, "width", width);
    append_attribute(svg, "height", 2 * half_height);
    append_band_fill(svg, hatch_id, style);
    svg += "/>\n";
    append_horizontal(svg, x, y - half_height, width, style, band_edge_stroke_width);
    append_horizontal(svg, x, y + half_height, width, style, band_edge_stroke_width);
  }
  if (median) append_horizontal(svg, x, y, width, style, median_stroke_width);
}

void append_epsilon_sample(std::string& svg, double x, double y, double width,
                           const SeriesStyle& style, double half_height) {
  // Fields are given in declaration order. The dash must equal epsilon_dash for append_stroke to
  // add the round caps.
  const SeriesStyle dotted{style.colour, epsilon_dash, style.marker, style.hatch_angle};
  for (const double at : {y - half_height, y + half_height}) {
    append_horizontal(svg, x, at, width, dotted, epsilon_edge_stroke_width);
    // Drawn after its edge so that the marker's white inside covers the dots behind it.
    append_marker(svg, style.marker, x + width / 2, at, 3.2, style.colour, false);
  }
}

namespace {

std::string percent_text(double p, int decimals) {
  std::string text = fixed_text(p, decimals);
  const char last = text.back();
  // 11, 12 and 13 take "th", but only as whole numbers: with a decimal point the last digit
  // decides, so 0.13 becomes "0.13rd".
  const bool teen =
      text.size() >= 2 && text[text.size() - 2] == '1' && text.find('.') == std::string::npos;
  const char* suffix = "th";
  if (!teen && last == '1') suffix = "st";
  if (!teen && last == '2') suffix = "nd";
  if (!teen && last == '3') suffix = "rd";
  return text + suffix;
}

}  // namespace

namespace {

// The percentile of -|epsilon| and its decimals, which the one of +|epsilon| shares.
struct LowerPercentile {
  double value;
  int decimals;
};

LowerPercentile lower_percentile(double epsilon) {
  // Equals 100 times the standard normal distribution function at -|epsilon|. Using erfc directly
  // keeps precision in the far tail, where 1 - erf would cancel.
  const double lower = 50 * std::erfc(std::abs(epsilon) / std::sqrt(2.0));
  // Smaller percentiles get more decimals: epsilon 1 gives 15.87, shown as 16; 2 gives 2.275,
  // shown as 2.3; 3 gives 0.135, shown with two decimals.
  return {lower, lower >= 10 ? 0 : lower >= 1 ? 1 : 2};
}

}  // namespace

std::string percentile_text(double epsilon) {
  const LowerPercentile lower = lower_percentile(epsilon);
  // Sharing the decimals keeps the pair consistent: 2.3rd goes with 97.7th, not with 98th.
  return percent_text(lower.value, lower.decimals) + " and " +
         percent_text(100 - lower.value, lower.decimals);
}

std::string one_percentile_text(double epsilon) {
  const LowerPercentile lower = lower_percentile(epsilon);
  // Epsilon 0 takes the upper branch, where 100 - 50 gives the 50th.
  return percent_text(epsilon < 0 ? lower.value : 100 - lower.value, lower.decimals);
}

void append_marker(std::string& svg, MarkerShape shape, double x, double y, double r,
                   std::string_view colour, bool filled) {
  // The trailing space separates the pairs of a polygon's points list and is harmless in path
  // data.
  const auto point = [&](double px, double py) {
    append_number(svg, px);
    svg += ',';
    append_number(svg, py);
    svg += ' ';
  };
  std::string paint = " fill=\"";
  // An open marker is filled with white rather than none, so it hides the line beneath it.
  paint += filled ? colour : std::string_view("#FFFFFF");
  paint += "\" stroke=\"";
  paint += colour;
  paint += "\" stroke-width=\"1.3\"";
  switch (shape) {
    case MarkerShape::circle:
      svg += "<circle cx=\"";
      append_number(svg, x);
      svg += "\" cy=\"";
      append_number(svg, y);
      svg += "\" r=\"";
      append_number(svg, r * 0.9);
      svg += '"';
      break;
    case MarkerShape::square:
      svg += "<rect x=\"";
      append_number(svg, x - r * 0.8);
      svg += "\" y=\"";
      append_number(svg, y - r * 0.8);
      svg += "\" width=\"";
      append_number(svg, r * 1.6);
      svg += "\" height=\"";
      append_number(svg, r * 1.6);
      svg += '"';
      break;
    case MarkerShape::triangle:
    case MarkerShape::triangle_down: {
      // SVG's y grows downwards, so s = 1 puts the apex above the centre. With y = 100 and r = 10
      // the apex is at 89 and the base at 107; s = -1 mirrors them to 111 and 93.
      const double s = shape == MarkerShape::triangle ? 1 : -1;
      svg += "<polygon points=\"";
      point(x, y - s * r * 1.1);
      point(x - r, y + s * r * 0.7);
      point(x + r, y + s * r * 0.7);
      svg += '"';
      break;
    }
    case MarkerShape::diamond:
      svg += "<polygon points=\"";
      point(x, y - r * 1.1);
      point(x + r, y);
      point(x, y + r * 1.1);
      point(x - r, y);
      svg += '"';
      break;
    case MarkerShape::cross:
      svg += "<path d=\"M";
      point(x - r, y - r);
      svg += 'L';
      point(x + r, y + r);
      svg += 'M';
      point(x - r, y + r);
      svg += 'L';
      point(x + r, y - r);
      svg += "\" fill=\"none\" stroke=\"";
      svg += colour;
      svg += "\" stroke-width=\"1.8\"/>";
      // The cross has no area to fill, so it ignores `filled` and has already closed its element;
      // going on would append a second set of paint attributes.
      return;
  }
  svg += paint;
  svg += "/>";
}

namespace {
// Ends inside the width attribute, just before the first text that varies. begins_like_own_svg
// compares against this text, the font list and the background, so changing any of them stops
// files written earlier from being recognised.
constexpr std::string_view svg_opening =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
    "width=\"";
constexpr std::string_view svg_background =
    "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
}  // namespace

std::string svg_start(int width, int height) {
  std::string svg(svg_opening);
  // The viewBox repeats the size, so one user unit is one pixel at the document's natural size.
  svg += std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
         std::to_string(width) + ' ' + std::to_string(height) + "\" font-family=\"";
  svg += figure_font;
  svg += svg_background;
  return svg;
}

bool begins_like_own_svg(std::string_view head) {
  const std::string font_and_background =
      "\" font-family=\"" + std::string(figure_font) + std::string(svg_background);
  // The sizes between the two fixed parts vary, so the second is searched for rather than expected
  // at an offset. `head` must reach past the background rectangle, or the result is false.
  return head.starts_with(svg_opening) && head.find(font_and_background) != std::string_view::npos;
}

// Accepts a prefix of the opening, the empty text included, or the full opening with no further
// "<". A file cut in the middle of its viewBox passes; one that has reached the background
// rectangle does not.
bool begins_like_own_svg_cut_short(std::string_view whole) {
  // Cut within the opening, whose sizes vary, before the first element inside it.
  return svg_opening.starts_with(whole) ||
         (whole.starts_with(svg_opening) &&
          whole.find('<', svg_opening.size()) == std::string_view::npos);
}

void append_text(std::string& svg, double x, double y, std::string_view content,
                 std::string_view anchor, double size, std::string_view extra) {
  svg += "<text";
  append_attribute(svg, "x", x);
  append_attribute(svg, "y", y);
  append_attribute(svg, "font-size", size);
  // "start" is SVG's default anchor, so the attribute is left out.
  if (anchor != "start") {
    svg += " text-anchor=\"";
    svg += anchor;
    svg += '"';
  }
  if (!extra.empty()) {
    svg += ' ';
    svg += extra;
  }
  svg += '>';
  svg += content;
  svg += "</text>\n";
}

void append_figure_note(std::string& svg, double x, double y, const std::string& note) {
  if (!note.empty()) append_text(svg, x, y, xml_text(note), "start", 11, "fill=\"#555555\"");
}

std::string band_caption(double epsilon) {
  std::string text =
      "median (thick line) and median \u00D7 e^\u00B1\u03C3, the 16th and 84th percentiles of "
      "the model's lognormal distribution (thin lines, hatched between)";
  // An epsilon of 0 or below leaves only the one-sigma sentence; 2 adds "2.3rd and 97.7th
  // percentiles". The closing full stop is added last, so it ends either form.
  if (epsilon > 0) {
    text += "; dotted: median \u00D7 e^\u00B1" + short_number(epsilon) + "\u03C3, the " +
            percentile_text(epsilon) + " percentiles";
  }
  return text + ".";
}

}  // namespace gmimp::plot
