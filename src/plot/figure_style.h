// The look shared by every figure: the Okabe-Ito colours (safe for colour-blind
// readers), line dashes and marker shapes that tell series apart without colour, fonts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gmimp::plot {

inline constexpr std::string_view figure_font =
    "DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif";

enum class MarkerShape { circle, square, triangle, diamond, triangle_down, cross };

// Style of series number `index` (0, 1, 2, ...): colour, dash pattern ("" for solid),
// marker shape and the angle of a band's hatching all differ between neighbouring
// indices, and repeat only after 7.
struct SeriesStyle {
  std::string_view colour;
  std::string_view dash;
  MarkerShape marker;
  int hatch_angle = 45;  // degrees
};
SeriesStyle series_style(int index);

// What a colour means in every figure: the site class. I, II and III (and IV, V, VI) have
// fixed colours, dashes, markers and hatchings; any other code takes the styles after
// them by its `position` among such codes.
SeriesStyle site_class_style(std::string_view site_class, int position = 0);

// The styles that tell apart curves of one site class (its colour): the distances of
// spectra and of magnitude scaling (slot 0, 1, 2 for 10, 30 and 100 km), and the
// scenarios of a comparison, by dash, marker and hatching.
SeriesStyle distance_style(int slot, std::string_view colour);
SeriesStyle scenario_style(int index, std::string_view colour);

// The colour of legend samples that show a line style alone, without a site class.
inline constexpr std::string_view neutral_colour = "#444444";

// Appends a marker centred at (x, y) of half-size r; filled or white with an outline.
void append_marker(std::string& svg, MarkerShape shape, double x, double y, double r,
                   std::string_view colour, bool filled);

// Appends ` stroke-dasharray="..."` for a dash pattern, nothing for a solid line.
void append_dash(std::string& svg, std::string_view dash);

// Appends the attributes of an unfilled line in the style's colour and dash.
void append_stroke(std::string& svg, const SeriesStyle& style, double width);

// A point of a curve in pixels, or a gap where its value cannot be drawn.
struct CurvePoint {
  double x = 0;
  double y = 0;
  bool drawn = false;
};

// Appends a curve: a <path> of class `css_class` through the drawn points, broken at each
// gap, unfilled in the style's colour and dash, then the style's filled marker of
// half-size `marker_size` at every drawn point.
void append_curve(std::string& svg, std::string_view css_class,
                  const std::vector<CurvePoint>& points, const SeriesStyle& style,
                  double marker_size);

// How a median and its band of median +/- sigma are drawn, in every figure: the median
// thick; the band's edges thin in the same colour and dash, the band between them hatched
// in its colour at its own angle, so that where several bands overlap each stays
// visible through the others; a band of median x e^(+/- epsilon sigma) by dotted edges
// with the curve's marker, open, along them.
inline constexpr double median_stroke_width = 2.4;
inline constexpr double band_edge_stroke_width = 1.1;
inline constexpr double epsilon_edge_stroke_width = 1.8;
inline constexpr std::string_view epsilon_dash = "0.5 4";

// Appends a <pattern> with the given id: thin lines in the style's colour at its hatch
// angle. A band is then filled with fill="url(#id)".
void append_hatch_pattern(std::string& svg, std::string_view id, const SeriesStyle& style);

// Appends ` fill="url(#<id>)"` (or a light fill of the colour when `id` is empty).
void append_band_fill(std::string& svg, std::string_view id, const SeriesStyle& style);

// Appends a legend sample of that drawing, `width` wide, centred on height y: the
// hatched band (pattern `hatch_id`) with its two edges, the median through its middle.
// Without `band`, the median alone; without `median`, the band alone.
void append_band_sample(std::string& svg, double x, double y, double width,
                        const SeriesStyle& style, std::string_view hatch_id, bool band = true,
                        bool median = true);

// Appends a legend sample of the epsilon band's dotted edges, `half_height` above and
// below y, each with the style's open marker in its middle.
void append_epsilon_sample(std::string& svg, double x, double y, double width,
                           const SeriesStyle& style, double half_height = 8);

// The percentiles of median x e^(+/- epsilon sigma) for a caption: "16th and 84th" for 1,
// "2.3rd and 97.7th" for 2.
std::string percentile_text(double epsilon);

// The one percentile of median x e^(epsilon sigma), in the same digits: "84th" for 1,
// "2.3rd" for -2.
std::string one_percentile_text(double epsilon);

// What the lines of an attenuation figure mean, for its caption: the median, the band of
// median x e^(+/- sigma) (the 16th and 84th percentiles) and, for an epsilon > 0, its band.
std::string band_caption(double epsilon);

// The opening of an SVG document of the given size with a white background, and its end.
std::string svg_start(int width, int height);
inline constexpr std::string_view svg_end = "</svg>\n";

// True when `head`, the first few hundred bytes of a file, begins as svg_start writes;
// the second when `whole`, all of a file, is such a beginning cut short (or empty).
bool begins_like_own_svg(std::string_view head);
bool begins_like_own_svg_cut_short(std::string_view whole);

// Appends a text element; `content` must already be XML text (see xml_text).
// `anchor` is "start", "middle" or "end"; `extra` holds further attributes.
void append_text(std::string& svg, double x, double y, std::string_view content,
                 std::string_view anchor = "start", double size = 12, std::string_view extra = "");

// Appends the grey note under a figure (plain text, escaped here); nothing when empty.
void append_figure_note(std::string& svg, double x, double y, const std::string& note);

}  // namespace gmimp::plot
