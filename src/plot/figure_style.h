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

// The opening of an SVG document of the given size with a white background, and its end.
std::string svg_start(int width, int height);
inline constexpr std::string_view svg_end = "</svg>\n";

// Appends a text element; `content` must already be XML text (see xml_text).
// `anchor` is "start", "middle" or "end"; `extra` holds further attributes.
void append_text(std::string& svg, double x, double y, std::string_view content,
                 std::string_view anchor = "start", double size = 12, std::string_view extra = "");

// Appends the grey note under a figure (plain text, escaped here); nothing when empty.
void append_figure_note(std::string& svg, double x, double y, const std::string& note);

}  // namespace gmimp::plot
