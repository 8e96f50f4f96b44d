/*
 * Draws the specific sites as a log-log scatter of median against distance, with a legend, a note
 * and, for few sites, a table. sites_svg fixes the axes first, then thins the sites to those that
 * get a marker, and whiskers and markers both work from that one list of indices. Sites that
 * cannot go on log axes are counted along with the axes and end up in the note. A site holds its
 * class and fault type as indices into the lists of the figure, so these must cover every index
 * used.
 */
#include "plot/sites_figure.h"

#include <cmath>
#include <unordered_set>

#include "plot/chart_frame.h"
#include "plot/figure_style.h"
#include "plot/measure_units.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

constexpr int height = 560;
constexpr int plain_width = 880, tabled_width = 1030;
// Left, top, width and height: the frame ends at 84 + 580 = 664, and the legend starts at 690.
constexpr PlotBox box{84, 70, 580, 410};
constexpr double legend_x = 690;
constexpr double cell_px = 3;  // one marker per class in a cell this wide
// Both limits count drawn markers, not sites. Above the first the whiskers are left out
// altogether, above the second the hover titles.
constexpr std::size_t most_whiskers = 400;
constexpr std::size_t most_titles = 3000;


// Site class number `c` of the figure in its site class's look.
SeriesStyle class_style(const SitesFigure& figure, std::uint32_t c) {
  // The index is also the position handed to the style, so legend, table and markers agree on the
  // look of a class.
  return site_class_style(figure.site_classes[c], static_cast<int>(c));
}

// Markers and whiskers stay inside the frame: the axes end this far inside it.
constexpr double inset = 9;

// The low and high values are not asked for: a site without them keeps its marker and loses only
// its whisker.
bool drawable(const SitePoint& p) { return on_log_axis(p.rrup) && on_log_axis(p.median); }

void widen(double& lo, double& hi, double v) {
  // Leaves out values without a usable logarithm, so one bad bound does not spoil the axis. Below,
  // the negated comparisons are true while lo and hi are NaN, so the first value sets both.
  if (!on_log_axis(v)) return;
  if (!(lo <= v)) lo = v;
  if (!(hi >= v)) hi = v;
}

struct Axes {
  LogAxis x, y;
  std::int64_t hidden = 0;  // sites whose distance or median cannot go on log axes
};

Axes axes_of(const SitesFigure& figure) {
  double x_lo = NAN, x_hi = NAN, y_lo = NAN, y_hi = NAN;
  Axes axes;
  for (const SitePoint& p : figure.points) {
    if (!drawable(p)) {
      // A hidden site widens neither axis, not even by the one value that may be usable.
      ++axes.hidden;
      continue;
    }
    widen(x_lo, x_hi, p.rrup);
    widen(y_lo, y_hi, p.median);
    widen(y_lo, y_hi, p.low);
    widen(y_lo, y_hi, p.high);
  }
  axes.x = make_log_axis(x_lo, x_hi, box.left + inset, box.right() - inset);
  // The bottom comes first because SVG pixels grow downwards.
  axes.y = make_log_axis(y_lo, y_hi, box.bottom() - inset, box.top + inset);
  return axes;
}

// The sites that get a marker: the first of each class in each small cell.
std::vector<std::size_t> drawn_sites(const SitesFigure& figure, const Axes& axes) {
  std::vector<std::size_t> drawn;
  std::unordered_set<std::uint64_t> taken;
  for (std::size_t k = 0; k < figure.points.size(); ++k) {
    const SitePoint& p = figure.points[k];
    if (!drawable(p)) continue;
    // Pixel 100 gives floor((100 - 84) / 3) + 16 = 21. The 16 keeps the number from going negative
    // a little outside the frame, where the conversion to an unsigned type would be undefined.
    const auto cx = static_cast<std::uint64_t>(
        std::floor((to_pixel(axes.x, p.rrup) - box.left) / cell_px) + 16);
    const auto cy = static_cast<std::uint64_t>(
        std::floor((to_pixel(axes.y, p.median) - box.top) / cell_px) + 16);
    // The key packs the class from bit 40 up, then 20 bits each for column and row; a frame of 580
    // by 410 needs only some 200 cells a side. insert() reports true just for the first site of a
    // class in a cell, so file order decides which one is drawn.
    if (taken.insert((std::uint64_t{p.site_class} << 40) | (cx << 20) | cy).second) {
      drawn.push_back(k);
    }
  }
  return drawn;
}

void append_whiskers(std::string& svg, const SitesFigure& figure,
                     const std::vector<std::size_t>& drawn, const Axes& axes) {
  svg += "<g class=\"whiskers\" stroke-width=\"1.2\">\n";
  for (const std::size_t k : drawn) {
    const SitePoint& p = figure.points[k];
    // A whisker needs both ends; one alone is not drawn.
    if (!on_log_axis(p.low) || !on_log_axis(p.high)) continue;
    const double px = to_pixel(axes.x, p.rrup);
    svg += "<path d=\"M";
    append_number(svg, px);
    svg += ',';
    append_number(svg, to_pixel(axes.y, p.low));
    svg += 'V';
    append_number(svg, to_pixel(axes.y, p.high));
    // The path goes up from low to high, draws the upper cap 4 to each side, then jumps to the
    // lower end for the other cap. At x = 100 both caps run from 96 to 104.
    svg += "m-4,0h8M";
    append_number(svg, px - 4);
    svg += ',';
    append_number(svg, to_pixel(axes.y, p.low));
    svg += "h8\" stroke=\"";
    svg += class_style(figure, p.site_class).colour;
    svg += "\"/>\n";
  }
  svg += "</g>\n";
}

// Returns plain text; the caller escapes it.
std::string site_title(const SitesFigure& figure, const SitePoint& p) {
  return "Site " + std::to_string(p.site) + ": Mw " + short_number(p.mw, 3) + ", fault type " +
         figure.fault_types[p.fault_type] + ", site class " + figure.site_classes[p.site_class] +
         ", Rrup " + short_number(p.rrup, 6) + " km; median " + short_number(p.median, 4) +
         " (\u2212\u03C3 " + short_number(p.low, 4) + ", +\u03C3 " + short_number(p.high, 4) + ")";
}

void append_sites(std::string& svg, const SitesFigure& figure,
                  const std::vector<std::size_t>& drawn, const Axes& axes, bool numbered) {
  for (const std::size_t k : drawn) {
    const SitePoint& p = figure.points[k];
    const SeriesStyle style = class_style(figure, p.site_class);
    const double px = to_pixel(axes.x, p.rrup), py = to_pixel(axes.y, p.median);
    svg += "<g class=\"site\">";
    // Each title adds a line of text per site, so large figures go without them to stay small.
    if (drawn.size() <= most_titles)
      svg += "<title>" + xml_text(site_title(figure, p)) + "</title>";
    append_marker(svg, style.marker, px, py, 4, style.colour, true);
    if (numbered) {
      append_text(svg, px + 7, py - 5, std::to_string(p.site), "start", 11,
                  "class=\"site-number\" font-weight=\"bold\" fill=\"#222222\"");
    }
    svg += "</g>\n";
  }
}

// Returns the height under the legend's top that the legend takes.
double append_legend(std::string& svg, const SitesFigure& figure) {
  // The value returned is a y coordinate of the drawing, one step below the last class: two
  // classes give 78 + 24 + 48 = 150. The table is placed from it.
  double top = box.top + 8;
  append_text(svg, legend_x, top, "Site class", "start", 13, "font-weight=\"bold\"");
  top += 24;
  for (std::size_t c = 0; c < figure.site_classes.size(); ++c) {
    const SeriesStyle style = class_style(figure, static_cast<std::uint32_t>(c));
    append_marker(svg, style.marker, legend_x + 12, top, 4.5, style.colour, true);
    const std::string& name = figure.site_classes[c];
    append_text(svg, legend_x + 30, top + 4, name.empty() ? "(blank)" : xml_text(name), "start",
                13);
    top += 24;
  }
  return top;
}

// The columns of the table of sites: where each starts (or ends, for numbers).
struct Column {
  const char* heading;
  double x;
  const char* anchor;
};
// Offsets from legend_x. With "end" the text stops at x, so numbers line up on the right. The
// order matters, as append_site_row picks columns by index.
constexpr Column site_columns[] = {{"Site", 24, "end"},     {"Mw", 62, "end"},
                                   {"Fault", 74, "start"},  {"Event", 120, "start"},
                                   {"Class", 166, "start"}, {"Rrup (km)", 300, "end"}};

void append_site_row(std::string& svg, const SitesFigure& figure, const SitePoint& p, double y) {
  // The text goes into the SVG as it is, so whatever comes from the file is escaped by the caller.
  const auto cell = [&](int column, const std::string& text) {
    const Column& c = site_columns[column];
    append_text(svg, legend_x + c.x, y, text, c.anchor, 12);
  };
  const std::string& site_class = figure.site_classes[p.site_class];
  svg += "<g class=\"site-row\">\n";
  cell(0, std::to_string(p.site));
  // An asterisk stands for a value that is NaN.
  cell(1, std::isnan(p.mw) ? "*" : fixed_text(p.mw, 2));
  cell(2, xml_text(figure.fault_types[p.fault_type]));
  cell(3, "\u2013");
  const SeriesStyle style = class_style(figure, p.site_class);
  // The class column holds a marker and a shifted text, so it does not go through cell().
  append_marker(svg, style.marker, legend_x + site_columns[4].x + 4, y - 4, 3.5, style.colour,
                true);
  append_text(svg, legend_x + site_columns[4].x + 12, y,
              site_class.empty() ? "(blank)" : xml_text(site_class), "start", 12);
  cell(5, std::isnan(p.rrup) ? "*" : short_number(p.rrup, 6));
  svg += "</g>\n";
}

// The sites in file order with what the file says of each, and what it does not say.
void append_site_table(std::string& svg, const SitesFigure& figure, double top) {
  // Lists every site, also those without a marker. Rows take 17 each while the drawing keeps its
  // height of 560, so a higher most_tabled_sites needs a look at that height.
  double y = top + 16;
  for (const Column& c : site_columns) {
    append_text(svg, legend_x + c.x, y, c.heading, c.anchor, 12, "font-weight=\"bold\"");
  }
  svg += "<path d=\"M";
  append_number(svg, legend_x);
  svg += ',';
  append_number(svg, y + 5);
  svg += "h305\" stroke=\"#999999\"/>\n";
  y += 20;
  for (const SitePoint& p : figure.points) {
    append_site_row(svg, figure, p, y);
    y += 17;
  }
  append_text(svg, legend_x, y + 4, "\u2013 The event type is not in the specific-sites file.",
              "start", 11, "fill=\"#555555\"");
}

std::string figure_note(const SitesFigure& figure, std::size_t drawn, std::int64_t hidden) {
  std::string note;
  if (figure.points.empty()) note = "The file holds no sites. ";
  // Compares with the sites that could be drawn: of 1000 sites with 10 hidden, 900 markers leave
  // 90 covered. `hidden` was counted over the same points, so the subtraction cannot go below
  // zero.
  if (drawn < figure.points.size() - static_cast<std::size_t>(hidden)) {
    note += grouped_count(static_cast<long long>(drawn)) +
            " of the sites drawn; the others would cover them. ";
  }
  // The opposite of the limit in sites_svg, so the remark appears just when numbers and table are
  // absent.
  if (figure.points.size() > most_tabled_sites) {
    note += "Sites are numbered and listed up to " + std::to_string(most_tabled_sites) +
            "; the CSV (--csv) holds every site. ";
  }
  if (hidden > 0) {
    note += grouped_count(hidden) +
            " sites not shown: a distance or median that is zero, negative, infinite or not a "
            "number cannot go on log axes.";
  }
  return note;
}

}  // namespace

std::string sites_svg(const SitesFigure& figure) {
  // The axes come first because the thinning works in pixels.
  const Axes axes = axes_of(figure);
  const std::vector<std::size_t> drawn = drawn_sites(figure, axes);
  // Decides the width, the numbers and the table together; the table needs the wider drawing.
  const bool tabled = !figure.points.empty() && figure.points.size() <= most_tabled_sites;
  // 10000 sites that thin out to 300 markers still get whiskers.
  const bool whiskers = drawn.size() <= most_whiskers;
  const std::string label = xml_text(figure.measure_label);

  std::string svg = svg_start(tabled ? tabled_width : plain_width, height);
  svg += "<title>" + label + " at the specific sites</title>\n";
  append_text(svg, box.left, 28, label + " at the specific sites", "start", 17,
              "font-weight=\"bold\" fill=\"#111111\"");
  append_text(svg, box.left, 50,
              grouped_count(static_cast<long long>(figure.points.size())) + " sites \u00B7 median" +
                  (whiskers ? " and \u00B11\u03C3" : std::string()) +
                  " \u00B7 each site with its own magnitude, fault type, event type and site class",
              "start", 13, "fill=\"#333333\"");
  append_log_frame(svg, box, axes.x, axes.y,
                   {"Rupture distance R<tspan font-size=\"0.75em\" dy=\"0.3em\">rup</tspan>"
                    "<tspan dy=\"-0.3em\"> (km)</tspan>",
                    xml_text(with_unit(figure.measure_label, figure.unit)), true});
  // Not clipped: every site lies within the axes, and one on their edge keeps its whole
  // marker and its number.
  if (whiskers) append_whiskers(svg, figure, drawn, axes);
  append_sites(svg, figure, drawn, axes, tabled);
  const double legend_bottom = append_legend(svg, figure);
  if (tabled) append_site_table(svg, figure, legend_bottom + 6);
  append_figure_note(svg, box.left, height - 12, figure_note(figure, drawn.size(), axes.hidden));
  svg += svg_end;
  return svg;
}

}  // namespace gmimp::plot
