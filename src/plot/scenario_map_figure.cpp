/*
 * Draws one measure on a longitude-latitude grid as an SVG string, built from back to front.
 * scenario_map_svg fits a MapFrame to the axes, derives the band levels from the usable values,
 * and passes both to the append functions, which add their elements to the same string. Bands,
 * contours and legend share that one list of levels, so their colours and numbers agree.
 * Everything that depends on position goes through MapFrame, and the order of the calls decides
 * what covers what.
 */
#include "plot/scenario_map_figure.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "plot/contour_lines.h"
#include "plot/figure_style.h"
#include "plot/map_levels.h"
#include "plot/measure_units.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

constexpr double map_size = 600;  // the longer side of the map, in pixels
// The top margin holds the two title lines at y 30 and 52. The bottom one holds the tick labels,
// the axis name and the note, which stands 66 pixels below the map.
constexpr double left_margin = 78, top_margin = 78, bottom_margin = 88;
constexpr double legend_width = 250;
constexpr std::string_view no_value_colour = "#d9d9d9";

// The map's place in the figure: longitude to the right, latitude upwards, with equal
// distances on both axes at the middle latitude.
struct MapFrame {
  double left = 0, top = 0, width = 0, height = 0;
  double west = 0, east = 1, south = 0, north = 1;
  // Divides by the span of the axis, so east must differ from west, and north from south below.
  double x(double lon) const { return left + (lon - west) / (east - west) * width; }
  // SVG's y grows downwards, so the northern edge is mapped to the top.
  double y(double lat) const { return top + (north - lat) / (north - south) * height; }
};

// Scales the longer side to map_size after shrinking longitude by the cosine of the middle
// latitude. A grid of 4 by 4 degrees around 60 degrees north has across = 2 and up = 4, so the
// scale is 150 and the map is 300 by 600 pixels. The axes must not be empty.
MapFrame frame_for(const ScenarioMapFigure& figure) {
  MapFrame frame;
  frame.west = figure.lon.front();
  frame.east = figure.lon.back();
  frame.south = figure.lat.front();
  frame.north = figure.lat.back();
  const double middle = (frame.south + frame.north) / 2 * std::numbers::pi / 180;
  // The floor of 0.05 keeps the map from losing its width close to a pole, where the cosine goes
  // to zero.
  const double across = (frame.east - frame.west) * std::max(std::cos(middle), 0.05);
  const double up = frame.north - frame.south;
  const double scale = map_size / std::max(across, up);
  // A very narrow or flat grid is stretched to 200 pixels on its short side; the two axes then no
  // longer share one scale.
  frame.width = std::max(across * scale, 200.0);
  frame.height = std::max(up * scale, 200.0);
  frame.left = left_margin;
  frame.top = top_margin;
  return frame;
}

// The band of each value: k for levels[k] <= v < levels[k + 1] (the top level closes
// the last band), -1 for no value.
int band_of(float value, const std::vector<double>& levels) {
  const double v = value;
  // Written as a negation so that NaN, for which every comparison is false, also counts as no
  // value.
  if (!(v > 0) || !std::isfinite(v)) return -1;
  // With levels 1, 2, 5 a value of 2 has the level 5 above it and gets band 1. A value of 5 has
  // none above it, which gives 2, and the clamp brings it back to band 1. The clamp needs at least
  // two levels.
  const auto above = std::upper_bound(levels.begin(), levels.end(), v);
  const auto k = static_cast<int>(above - levels.begin()) - 1;
  return std::clamp(k, 0, static_cast<int>(levels.size()) - 2);
}

// The pixel edges of the grid's cells along one axis: half-way between neighbouring
// points, the outer edges on the first and last points.
template <class ToPixel>
std::vector<double> cell_edges(std::span<const double> axis, ToPixel to_pixel) {
  // One edge more than there are points: an axis of 10, 11, 12 has its edges at 10, 10.5, 11.5 and
  // 12, so the outer cells are half as wide as the inner one.
  std::vector<double> edges(axis.size() + 1);
  edges.front() = to_pixel(axis.front());
  edges.back() = to_pixel(axis.back());
  for (std::size_t k = 1; k < axis.size(); ++k) edges[k] = to_pixel((axis[k - 1] + axis[k]) / 2);
  return edges;
}

// A path command and its point, to a tenth of a pixel: "M12.3 45.6".
void append_command(std::string& path, char command, double x, double y) {
  path += command;
  append_number(path, x, 1);
  path += ' ';
  append_number(path, y, 1);
}

// The attributes x, y, width and height of a rectangle.
void append_box(std::string& svg, double x, double y, double width, double height) {
  append_attribute(svg, "x", x, 1);
  append_attribute(svg, "y", y, 1);
  append_attribute(svg, "width", width, 1);
  append_attribute(svg, "height", height, 1);
}

// A rectangle of a path from (x0, y0) to (x1, y1).
void append_rectangle(std::string& path, double x0, double y0, double x1, double y1) {
  // H and V each change one coordinate, so after the first corner three numbers and Z complete the
  // rectangle.
  append_command(path, 'M', x0, y0);
  path += 'H';
  append_number(path, x1, 1);
  path += 'V';
  append_number(path, y1, 1);
  path += 'H';
  append_number(path, x0, 1);
  path += 'Z';
}

// Each band as one path of rectangles, a run of cells of one band in a row each, so that
// no seam shows between cells of one colour.
void append_bands(std::string& svg, const MapFrame& frame, const ScenarioMapFigure& figure,
                  const std::vector<double>& levels) {
  const std::size_t n_lon = figure.lon.size();
  const std::size_t bands = levels.size() - 1;
  // Collecting the paths per band first lets a single pass over the grid fill them all.
  std::vector<std::string> paths(bands + 1);  // the last for no value
  const std::vector<double> xs = cell_edges(figure.lon, [&](double v) { return frame.x(v); });
  const std::vector<double> ys = cell_edges(figure.lat, [&](double v) { return frame.y(v); });
  for (std::size_t j = 0; j < figure.lat.size(); ++j) {
    std::size_t i = 0;
    while (i < n_lon) {
      const int band = band_of(figure.values[j * n_lon + i], levels);
      // Extends the run while the band stays the same: bands 2 2 2 3 in a row give one rectangle
      // over cells 0 to 2 and another over cell 3.
      std::size_t end = i + 1;
      while (end < n_lon && band_of(figure.values[j * n_lon + end], levels) == band) ++end;
      const std::size_t slot = band < 0 ? bands : static_cast<std::size_t>(band);
      // Latitude grows with j while pixel y falls, so ys[j + 1] is the upper edge of the row.
      append_rectangle(paths[slot], xs[i], ys[j + 1], xs[end], ys[j]);
      i = end;
    }
  }
  for (std::size_t b = 0; b <= bands; ++b) {
    if (paths[b].empty()) continue;
    svg += "<path class=\"band\" fill=\"";
    svg += b < bands ? band_colour(static_cast<int>(b), static_cast<int>(bands))
                     : std::string(no_value_colour);
    svg += "\" d=\"";
    svg += paths[b];
    svg += "\"/>\n";
  }
}

// A point of a contour line, in grid units, in pixels: between the grid's axis values.
double axis_at(std::span<const double> axis, double index) {
  // An index on the last point would have no right neighbour; the limit makes it the end of the
  // last interval, with f = 1. On an axis of 10, 11, 13 the index 1.25 gives k = 1, f = 0.25 and
  // the value 11.5.
  const auto k = std::min(static_cast<std::size_t>(index), axis.size() - 2);
  const double f = index - static_cast<double>(k);
  return axis[k] + f * (axis[k + 1] - axis[k]);
}

struct LabelPlace {
  double length = 0, x = 0, y = 0;
};

// The middle of a line, by length along it, and its length.
LabelPlace middle_of(const std::vector<GridPoint>& line) {
  // Takes the total length first, then walks to half of it. Steps of 30 and 50 pixels have their
  // half at 40, which lies 10 / 50 = 0.2 into the second step. A line without extent keeps length
  // 0, so append_contours does not choose it for a label.
  LabelPlace place;
  for (std::size_t k = 1; k < line.size(); ++k) {
    place.length += std::hypot(line[k].x - line[k - 1].x, line[k].y - line[k - 1].y);
  }
  double walked = 0;
  for (std::size_t k = 1; k < line.size(); ++k) {
    const double step = std::hypot(line[k].x - line[k - 1].x, line[k].y - line[k - 1].y);
    // The test on step avoids a division by zero where two points coincide.
    if (walked + step >= place.length / 2 && step > 0) {
      const double f = (place.length / 2 - walked) / step;
      place.x = line[k - 1].x + f * (line[k].x - line[k - 1].x);
      place.y = line[k - 1].y + f * (line[k].y - line[k - 1].y);
      break;
    }
    walked += step;
  }
  return place;
}

// The contour lines at the levels between the bands, each labelled once, on its
// longest line where that is long enough to carry the label.
void append_contours(std::string& svg, const MapFrame& frame, const ScenarioMapFigure& figure,
                     const std::vector<double>& levels) {
  std::vector<double> field(figure.values.size());
  for (std::size_t k = 0; k < field.size(); ++k) {
    const double v = figure.values[k];
    // The field is in log10, so the level is passed to contour_lines as a log10 as well. Points
    // without a value become NaN, since they have no logarithm to contour.
    field[k] = v > 0 && std::isfinite(v) ? std::log10(v) : NAN;
  }
  // The labels are gathered apart and added after the group, so that they lie over every contour
  // line and do not inherit the group's stroke and fill.
  std::string labels;
  svg += "<g class=\"contours\" fill=\"none\" stroke=\"#3a3a3a\" stroke-width=\"0.8\">\n";
  // The first and last level bound the outer bands and get no line: levels 1, 2, 5, 10 are
  // contoured at 2 and 5.
  for (std::size_t k = 1; k + 1 < levels.size(); ++k) {
    std::string path;
    LabelPlace longest;
    for (const ContourLine& line :
         contour_lines(field, figure.lon.size(), figure.lat.size(), std::log10(levels[k]))) {
      ContourLine pixels;
      for (const GridPoint p : line) {
        pixels.push_back({frame.x(axis_at(figure.lon, p.x)), frame.y(axis_at(figure.lat, p.y))});
      }
      // Thinning comes before the middle is taken, so the label sits on the line as drawn.
      pixels = thinned(pixels, 0.3);
      for (std::size_t n = 0; n < pixels.size(); ++n) {
        append_command(path, n == 0 ? 'M' : 'L', pixels[n].x, pixels[n].y);
      }
      if (const LabelPlace place = middle_of(pixels); place.length > longest.length) {
        longest = place;
      }
    }
    if (path.empty()) continue;
    svg += "<path d=\"";
    svg += path;
    svg += "\"/>\n";
    if (longest.length > 90) {
      // The white stroke is painted before the fill and so clears a halo around the digits. The
      // offset of 4 brings the text's middle, not its baseline, onto the line.
      append_text(labels, longest.x, longest.y + 4, xml_text(level_text(levels[k])), "middle", 11,
                  "fill=\"#222222\" stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\"");
    }
  }
  svg += "</g>\n";
  svg += labels;
}

void append_polyline(std::string& svg, const MapFrame& frame, const std::vector<MapPoint>& points,
                     bool closed, std::string_view attributes) {
  // A single point has no line to draw, so an empty or one-point trace or outline adds no element.
  if (points.size() < 2) return;
  svg += "<path d=\"";
  for (std::size_t k = 0; k < points.size(); ++k) {
    append_command(svg, k == 0 ? 'M' : 'L', frame.x(points[k].lon), frame.y(points[k].lat));
  }
  if (closed) svg += 'Z';
  svg += "\" fill=\"none\" ";
  svg += attributes;
  svg += "/>\n";
}

constexpr std::string_view trace_style = "stroke=\"#000000\" stroke-width=\"3\"";
constexpr std::string_view outline_style =
    "stroke=\"#000000\" stroke-width=\"1.2\" stroke-dasharray=\"6 3\"";

void append_rupture_and_sites(std::string& svg, const MapFrame& frame,
                              const ScenarioMapFigure& figure) {
  // Later elements cover earlier ones: the solid trace lies over the dashed outline, and the sites
  // over both.
  append_polyline(svg, frame, figure.outline, true, outline_style);
  append_polyline(svg, frame, figure.trace, false, trace_style);
  for (const MapPoint site : figure.sites) {
    append_marker(svg, MarkerShape::triangle, frame.x(site.lon), frame.y(site.lat), 5, "#1f4e9c",
                  true);
  }
}

void append_line(std::string& path, double x0, double y0, double x1, double y1) {
  append_command(path, 'M', x0, y0);
  append_command(path, 'L', x1, y1);
}

// A step of round degrees that puts four to nine ticks on a span.
double degree_step(double span) {
  // Takes the first step that cuts the span into at most 8 parts. For a span of 3 degrees 0.25
  // gives 12 parts and is passed over, and 0.5 gives 6 and is taken.
  for (const double step :
       {0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 45.0, 90.0}) {
    if (span / step <= 8) return step;
  }
  return 90;
}

int decimals_of(double step) {
  int decimals = 0;
  while (decimals < 3 && std::fabs(step - std::round(step)) > 1e-9) step *= 10, ++decimals;
  return decimals;
}

void append_degree_axes(std::string& svg, const MapFrame& frame) {
  std::string grid, labels;
  const auto ticks = [&](double low, double high, bool along_x) {
    const double step = degree_step(high - low);
    const int decimals = decimals_of(step);
    // Starts at the first multiple of the step inside the axis: 30.1 with a step of 0.25 gives
    // 120.4, rounded up to 121, so 30.25. The small tolerances keep a tick that falls on either
    // end of the axis from being lost to rounding.
    for (double v = std::ceil(low / step - 1e-9) * step; v <= high + 1e-9 * step; v += step) {
      const std::string text = fixed_text(v, decimals) + "\u00B0";
      if (along_x) {
        const double x = frame.x(v);
        append_line(grid, x, frame.top, x, frame.top + frame.height);
        append_text(labels, x, frame.top + frame.height + 18, text, "middle", 12);
      } else {
        const double y = frame.y(v);
        append_line(grid, frame.left, y, frame.left + frame.width, y);
        append_text(labels, frame.left - 7, y + 4, text, "end", 12);
      }
    }
  };
  ticks(frame.west, frame.east, true);
  ticks(frame.south, frame.north, false);
  svg +=
      "<path class=\"graticule\" stroke=\"#000000\" stroke-opacity=\"0.18\" stroke-width=\"0.7\" "
      "d=\"";
  svg += grid;
  svg += "\"/>\n<rect fill=\"none\" stroke=\"#333333\"";
  append_box(svg, frame.left, frame.top, frame.width, frame.height);
  svg += "/>\n";
  svg += labels;
  append_text(svg, frame.left + frame.width / 2, frame.top + frame.height + 40,
              "Longitude (\u00B0E)", "middle", 13);
  // The rotation is centred on the point where the text is anchored, so the label turns in place
  // instead of swinging away.
  std::string turned = "transform=\"rotate(-90 ";
  append_number(turned, frame.left - 56, 1);
  turned += ' ';
  append_number(turned, frame.top + frame.height / 2, 1);
  turned += ")\"";
  append_text(svg, frame.left - 56, frame.top + frame.height / 2, "Latitude (\u00B0N)", "middle",
              13, turned);
}

void append_line_sample(std::string& svg, double x, double y, double width,
                        std::string_view attributes) {
  svg += "<path d=\"";
  append_line(svg, x, y, x + width, y);
  svg += "\" fill=\"none\" ";
  svg += attributes;
  svg += "/>\n";
}

// The legend right of the map: the bands from the highest down with their edges, then
// the rupture, the sites and the points without a value.
void append_legend(std::string& svg, const MapFrame& frame, const ScenarioMapFigure& figure,
                   const std::vector<double>& levels, bool any_without_value) {
  const double x = frame.left + frame.width + 28;
  // A running position: each part of the legend draws at y and then moves it down, so the order of
  // the statements is the layout.
  double y = frame.top + 4;
  append_text(svg, x, y + 10, xml_text(figure.label), "start", 13, "font-weight=\"bold\"");
  append_text(svg, x, y + 27, xml_text("in " + unit_or_unknown(figure.unit)), "start", 12);
  y += 44;
  const int bands = static_cast<int>(levels.size()) - 1;
  constexpr double box_height = 20, box_width = 26;
  for (int b = bands - 1; b >= 0; --b) {
    svg += "<rect";
    append_box(svg, x, y, box_width, box_height);
    svg += " fill=\"";
    svg += band_colour(b, bands);
    svg += "\" stroke=\"#666666\" stroke-width=\"0.5\"/>\n";
    // The number stands at the box's top edge, which is the upper level of its band; the lowest
    // level is written after the loop, below the last box.
    append_text(svg, x + box_width + 8, y + 4, xml_text(level_text(levels[b + 1])), "start", 12);
    y += box_height;
  }
  append_text(svg, x + box_width + 8, y + 4, xml_text(level_text(levels[0])), "start", 12);
  y += 34;
  // Moves y on after writing, so the sample that belongs to a text must be drawn before this is
  // called.
  const auto entry = [&](std::string_view text) {
    append_text(svg, x + box_width + 8, y + 4, text, "start", 12);
    y += 22;
  };
  append_line_sample(svg, x, y, box_width, trace_style);
  entry("fault trace");
  append_line_sample(svg, x, y, box_width, outline_style);
  entry("rupture, seen from above");
  if (!figure.sites.empty()) {
    append_marker(svg, MarkerShape::triangle, x + box_width / 2, y, 5, "#1f4e9c", true);
    entry("sites");
  }
  if (any_without_value) {
    svg += "<rect";
    append_box(svg, x, y - 7, box_width, 14);
    svg += " fill=\"";
    svg += no_value_colour;
    svg += "\"/>\n";
    // One explanation spread over two lines; the grey swatch stands beside the first.
    entry("Rrup outside the model's");
    entry("range (above 0, up to 200 km)");
  }
}

// "median", or "epsilon 1.5, the 93.3rd percentile".
std::string quantity_text(double epsilon) {
  if (epsilon == 0) return "median";
  std::string text = "\u03B5 = ";
  text += short_number(epsilon);
  text += ", the ";
  text += one_percentile_text(epsilon);
  text += " percentile";
  return text;
}

}  // namespace

std::string scenario_map_svg(const ScenarioMapFigure& figure) {
  const MapFrame frame = frame_for(figure);
  // Starting from the infinities lets the first usable value set both ends. Values that are not
  // positive and finite are left out, by the same test as in band_of, so the legend's grey entry
  // appears exactly when a grey cell can.
  double smallest = INFINITY, largest = -INFINITY;
  bool any_without_value = false;
  for (const float v : figure.values) {
    if (v > 0 && std::isfinite(v)) {
      smallest = std::min(smallest, static_cast<double>(v));
      largest = std::max(largest, static_cast<double>(v));
    } else {
      any_without_value = true;
    }
  }
  std::vector<double> levels = round_levels(smallest, largest);
  // Bands and legend need at least two levels: with an empty list the band count, levels.size() -
  // 1, would wrap around.
  if (levels.empty()) levels = {1, 10};
  // Rounded up so that a fraction of a pixel is not cut off. A map 600 pixels wide gives 78 + 600
  // + 250 = 928.
  const int width = static_cast<int>(std::ceil(frame.left + frame.width + legend_width));
  const int height = static_cast<int>(std::ceil(frame.top + frame.height + bottom_margin));
  std::string svg = svg_start(width, height);
  std::string title = figure.label;
  title += ", ";
  title += quantity_text(figure.epsilon);
  title += ", site class ";
  title += figure.site_class;
  append_text(svg, frame.left, 30, xml_text(title), "start", 16, "font-weight=\"bold\"");
  append_text(svg, frame.left, 52, xml_text(figure.scenario), "start", 13);
  // Lines and markers that reach beyond the grid's axes are cut at the map's edge. The axes and
  // the legend come after the clipped group, because they lie partly or wholly outside that area.
  svg += "<defs><clipPath id=\"map-area\"><rect";
  append_box(svg, frame.left, frame.top, frame.width, frame.height);
  svg += "/></clipPath></defs>\n<g class=\"map\" clip-path=\"url(#map-area)\">\n";
  append_bands(svg, frame, figure, levels);
  append_contours(svg, frame, figure, levels);
  append_rupture_and_sites(svg, frame, figure);
  svg += "</g>\n";
  append_degree_axes(svg, frame);
  append_legend(svg, frame, figure, levels, any_without_value);
  append_figure_note(svg, frame.left, frame.top + frame.height + 66,
                     "Each point: the model's value at its rupture distance Rrup, as gmimp "
                     "computes it. Contours at the legend's values.");
  svg += svg_end;
  return svg;
}

}  // namespace gmimp::plot
