#include "plot/sites_figure.h"

#include <cmath>
#include <unordered_set>

#include "plot/chart_frame.h"
#include "plot/figure_style.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

constexpr int width = 880, height = 560;
constexpr PlotBox box{84, 70, 580, 410};
constexpr double legend_x = 690;
constexpr double cell_px = 3;  // one marker per class in a cell this wide
constexpr std::size_t most_whiskers = 400;
constexpr std::size_t most_titles = 3000;

bool usable(double v) { return std::isfinite(v) && v > 0; }

void widen(double& lo, double& hi, double v) {
  if (!usable(v)) return;
  if (!(lo <= v)) lo = v;
  if (!(hi >= v)) hi = v;
}

}  // namespace

std::string sites_svg(const SitesFigure& figure) {
  double x_lo = NAN, x_hi = NAN, y_lo = NAN, y_hi = NAN;
  std::int64_t hidden = 0;
  for (const SitePoint& p : figure.points) {
    if (!usable(p.rrup) || !usable(p.median)) {
      ++hidden;
      continue;
    }
    widen(x_lo, x_hi, p.rrup);
    widen(y_lo, y_hi, p.median);
    widen(y_lo, y_hi, p.low);
    widen(y_lo, y_hi, p.high);
  }
  const LogAxis x = x_axis_in(box, x_lo, x_hi);
  const LogAxis y = y_axis_in(box, y_lo, y_hi);

  // The sites that get a marker: the first of each class in each small cell.
  std::vector<std::size_t> drawn;
  std::unordered_set<std::uint64_t> taken;
  for (std::size_t k = 0; k < figure.points.size(); ++k) {
    const SitePoint& p = figure.points[k];
    if (!usable(p.rrup) || !usable(p.median)) continue;
    const auto cx =
        static_cast<std::uint64_t>(std::floor((to_pixel(x, p.rrup) - box.left) / cell_px) + 16);
    const auto cy =
        static_cast<std::uint64_t>(std::floor((to_pixel(y, p.median) - box.top) / cell_px) + 16);
    if (taken.insert((std::uint64_t{p.site_class} << 40) | (cx << 20) | cy).second)
      drawn.push_back(k);
  }

  const std::string label = xml_text(figure.measure_label);
  std::string svg = svg_start(width, height);
  svg += "<title>" + label + " at the specific sites</title>\n";
  append_text(svg, box.left, 28, label + " at the specific sites", "start", 17,
              "font-weight=\"bold\" fill=\"#111111\"");
  append_text(svg, box.left, 50,
              grouped_count(static_cast<long long>(figure.points.size())) + " sites \u00B7 median" +
                  (drawn.size() <= most_whiskers ? " and \u00B11\u03C3" : std::string()) +
                  " \u00B7 each site with its own magnitude, fault type and site class",
              "start", 13, "fill=\"#333333\"");
  append_log_frame(svg, box, x, y,
                   {"Rupture distance R<tspan font-size=\"0.75em\" dy=\"0.3em\">rup</tspan>"
                    "<tspan dy=\"-0.3em\"> (km)</tspan>",
                    label, true});
  append_clip_path(svg, "plot-area", box);
  svg += "<g clip-path=\"url(#plot-area)\">\n";
  if (drawn.size() <= most_whiskers) {
    svg += "<g class=\"whiskers\" stroke-width=\"1.2\">\n";
    for (const std::size_t k : drawn) {
      const SitePoint& p = figure.points[k];
      if (!usable(p.low) || !usable(p.high)) continue;
      const double px = to_pixel(x, p.rrup);
      svg += "<path d=\"M";
      append_number(svg, px);
      svg += ',';
      append_number(svg, to_pixel(y, p.low));
      svg += 'V';
      append_number(svg, to_pixel(y, p.high));
      svg += "m-4,0h8M";
      append_number(svg, px - 4);
      svg += ',';
      append_number(svg, to_pixel(y, p.low));
      svg += "h8\" stroke=\"";
      svg += series_style(static_cast<int>(p.site_class)).colour;
      svg += "\"/>\n";
    }
    svg += "</g>\n";
  }
  for (const std::size_t k : drawn) {
    const SitePoint& p = figure.points[k];
    const SeriesStyle style = series_style(static_cast<int>(p.site_class));
    svg += "<g class=\"site\">";
    if (drawn.size() <= most_titles) {
      std::string title = "Site " + std::to_string(p.site) + ": Mw " + short_number(p.mw, 3) +
                          ", fault type " + figure.fault_types[p.fault_type] + ", site class " +
                          figure.site_classes[p.site_class] + ", Rrup " + short_number(p.rrup, 6) +
                          " km; median " + short_number(p.median, 4) + " (\u2212\u03C3 " +
                          short_number(p.low, 4) + ", +\u03C3 " + short_number(p.high, 4) + ")";
      svg += "<title>" + xml_text(title) + "</title>";
    }
    append_marker(svg, style.marker, to_pixel(x, p.rrup), to_pixel(y, p.median), 4, style.colour,
                  true);
    svg += "</g>\n";
  }
  svg += "</g>\n";

  double top = box.top + 8;
  append_text(svg, legend_x, top, "Site class", "start", 13, "font-weight=\"bold\"");
  top += 24;
  for (std::size_t c = 0; c < figure.site_classes.size(); ++c) {
    const SeriesStyle style = series_style(static_cast<int>(c));
    append_marker(svg, style.marker, legend_x + 12, top, 4.5, style.colour, true);
    const std::string& name = figure.site_classes[c];
    append_text(svg, legend_x + 30, top + 4, name.empty() ? "(blank)" : xml_text(name), "start",
                13);
    top += 24;
  }

  std::string note;
  if (figure.points.empty()) note = "The file holds no sites. ";
  if (drawn.size() < figure.points.size() - static_cast<std::size_t>(hidden)) {
    note += grouped_count(static_cast<long long>(drawn.size())) +
            " of the sites drawn; the others would cover them. ";
  }
  if (hidden > 0) {
    note += grouped_count(hidden) +
            " sites not shown: a distance or median that is zero, negative, infinite or not a "
            "number cannot go on log axes.";
  }
  append_figure_note(svg, box.left, height - 12, note);
  svg += svg_end;
  return svg;
}

}  // namespace gmimp::plot
