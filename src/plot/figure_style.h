// The look shared by every figure: the Okabe-Ito colours (safe for colour-blind
// readers), line dashes and marker shapes that tell series apart without colour, fonts.
#pragma once

#include <string>
#include <string_view>

namespace gmimp::plot {

inline constexpr std::string_view figure_font =
    "DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif";

enum class MarkerShape { circle, square, triangle, diamond, triangle_down, cross };

// Style of series number `index` (0, 1, 2, ...): colour, dash pattern ("" for solid)
// and marker shape all differ between neighbouring indices, and repeat only after 6.
struct SeriesStyle {
  std::string_view colour;
  std::string_view dash;
  MarkerShape marker;
};
SeriesStyle series_style(int index);

// Appends a marker centred at (x, y) of half-size r; filled or white with an outline.
void append_marker(std::string& svg, MarkerShape shape, double x, double y, double r,
                   std::string_view colour, bool filled);

// Appends ` stroke-dasharray="..."` for a dash pattern, nothing for a solid line.
void append_dash(std::string& svg, std::string_view dash);

// Appends the attributes of an unfilled line in the style's colour and dash.
void append_stroke(std::string& svg, const SeriesStyle& style, double width);

// How a median and its band of median +/- sigma are drawn, in every figure: the median
// thick, the band's edges thin in the same colour and dash, the band between them lightly
// filled, so that overlapping bands of several series stay apart.
inline constexpr double median_stroke_width = 2.4;
inline constexpr double band_edge_stroke_width = 1.1;
inline constexpr double band_fill_opacity = 0.07;

// Appends a legend sample of that drawing, `width` wide, centred on height y: the fill
// with its two edges, the median through its middle. Without `band`, the median alone;
// without `median`, the band alone.
void append_band_sample(std::string& svg, double x, double y, double width,
                        const SeriesStyle& style, bool band = true, bool median = true);

// The opening of an SVG document of the given size with a white background, and its end.
std::string svg_start(int width, int height);
inline constexpr std::string_view svg_end = "</svg>\n";

// True when `head`, the first few hundred bytes of a file, begins as svg_start writes.
bool begins_like_own_svg(std::string_view head);

// Appends a text element; `content` must already be XML text (see xml_text).
// `anchor` is "start", "middle" or "end"; `extra` holds further attributes.
void append_text(std::string& svg, double x, double y, std::string_view content,
                 std::string_view anchor = "start", double size = 12, std::string_view extra = "");

// Appends the grey note under a figure (plain text, escaped here); nothing when empty.
void append_figure_note(std::string& svg, double x, double y, const std::string& note);

}  // namespace gmimp::plot
