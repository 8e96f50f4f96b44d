#include "plot/period_figure.h"

#include <algorithm>
#include <cmath>

#include "plot/chart_frame.h"
#include "plot/figure_style.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

constexpr double left_margin = 84, panel_height = 320, panel_gap = 22;
constexpr double peak_zone = 44;  // width of the PGA place at the left of a panel

bool usable(double v) { return std::isfinite(v) && v > 0; }

// Distance slots keep their look in every panel: colour, dash and marker by slot.
SeriesStyle slot_style(int slot) {
  static constexpr SeriesStyle styles[] = {
      {"#D55E00", "", MarkerShape::circle},
      {"#0072B2", "7 4", MarkerShape::square},
      {"#009E73", "2 3", MarkerShape::triangle},
  };
  return styles[slot % 3];
}

// "SA" when every spectral label starts with the same letters, else "spectral value".
std::string quantity_name(const MeasureLabels& labels, const SpectraContent& content) {
  std::string common;
  bool first = true;
  for (const int i : content.periodic) {
    const std::string& label = labels[i];
    std::size_t n = 0;
    while (n < label.size() &&
           ((label[n] >= 'A' && label[n] <= 'Z') || (label[n] >= 'a' && label[n] <= 'z'))) {
      ++n;
    }
    const std::string letters = label.substr(0, n);
    if (first) {
      common = letters;
      first = false;
    } else if (letters != common) {
      common.clear();
    }
  }
  return common.empty() ? "spectral value" : common;
}

std::string label_list(const MeasureLabels& labels, const std::vector<int>& which) {
  std::string text;
  for (std::size_t k = 0; k < which.size(); ++k) {
    if (k > 0) text += k + 1 == which.size() ? " and " : ", ";
    text += labels[which[k]];
  }
  return text;
}

// The distance each slot stands for in the legend: the same grid distance in every
// panel that has it, or NaN when panels differ (or no panel has the slot).
struct SharedDistances {
  std::array<double, 3> rrup{NAN, NAN, NAN};
  bool panels_differ = false;
};

SharedDistances shared_distances(const SpectraFigure& figure) {
  SharedDistances shared;
  std::array<bool, 3> seen{};
  for (const SpectraPanel& panel : figure.panels) {
    for (const SpectrumLine& line : panel.lines) {
      const auto s = static_cast<std::size_t>(line.slot);
      if (!seen[s]) {
        shared.rrup[s] = line.rrup;
        seen[s] = true;
      } else if (shared.rrup[s] != line.rrup) {
        shared.panels_differ = true;
      }
    }
  }
  if (shared.panels_differ) shared.rrup = {NAN, NAN, NAN};
  return shared;
}

}  // namespace

std::string spectra_caption(const MeasureLabels& labels) {
  const SpectraContent content = spectra_content(labels);
  std::string text = "Median " + quantity_name(labels, content) +
                     " against period at the grid distances nearest to 10, 30 and 100 km";
  if (!content.peak_acceleration.empty()) {
    text += "; " + label_list(labels, content.peak_acceleration) +
            " drawn as a marker at the left, apart from the period axis";
  }
  if (!content.left_out.empty()) {
    text += "; not shown (no period in the label): " + label_list(labels, content.left_out);
  }
  return text + ".";
}

std::string spectra_svg(const SpectraFigure& figure) {
  const SpectraContent content = spectra_content(figure.labels);
  const bool has_peak = !content.peak_acceleration.empty();
  const int n = std::max<int>(1, static_cast<int>(figure.panels.size()));
  const double panel_width = n >= 3 ? 250 : n == 2 ? 330 : 480;
  const double total_width =
      std::max(640.0, left_margin + n * panel_width + (n - 1) * panel_gap + 24);
  const SharedDistances shared = shared_distances(figure);
  const bool all_shared = !shared.panels_differ;
  // Panels that name their own distances need a line more above them.
  const double top_margin = all_shared ? 84 : 100;
  const double bottom = top_margin + panel_height;
  const double total_height = bottom + 130;

  // One y axis for all panels, so that site classes compare at a glance.
  double y_min = NAN, y_max = NAN, x_min = NAN, x_max = NAN;
  for (const double period : content.periods) {
    if (!(x_min <= period)) x_min = period;
    if (!(x_max >= period)) x_max = period;
  }
  for (const SpectraPanel& panel : figure.panels) {
    for (const SpectrumLine& line : panel.lines) {
      for (int i = 0; i < layout::measures_per_block; ++i) {
        const bool shown = std::find(content.left_out.begin(), content.left_out.end(), i) ==
                           content.left_out.end();
        const double v = line.medians[i];
        if (!shown || !usable(v)) continue;
        if (!(y_min <= v)) y_min = v;
        if (!(y_max >= v)) y_max = v;
      }
    }
  }

  const std::string quantity = xml_text(quantity_name(figure.labels, content));
  std::string svg = svg_start(static_cast<int>(total_width), static_cast<int>(total_height));
  svg += "<title>Response spectra, " + xml_text(figure.scenario) + "</title>\n";
  append_text(svg, left_margin, 28, "Response spectra at three distances", "start", 17,
              "font-weight=\"bold\" fill=\"#111111\"");
  append_text(svg, left_margin, 50, xml_text(figure.scenario) + " \u00B7 median " + quantity,
              "start", 13, "fill=\"#333333\"");

  for (int p = 0; p < static_cast<int>(figure.panels.size()) || (p == 0 && figure.panels.empty());
       ++p) {
    const PlotBox box{left_margin + p * (panel_width + panel_gap), top_margin, panel_width,
                      panel_height};
    const double axis_left = box.left + (has_peak ? peak_zone : 0) + 10;
    const LogAxis x = make_log_axis(x_min, x_max, axis_left, box.right() - 8);
    const LogAxis y = y_axis_in(box, y_min, y_max);
    const std::string y_title = "Median " + quantity;
    FrameLabels frame{"Period (s)", p == 0 ? std::string_view(y_title) : std::string_view(),
                      p == 0};
    // The first period label must leave the "PGA" label its room.
    if (has_peak) frame.x_labels_from = box.left + peak_zone + 2;
    append_log_frame(svg, box, x, y, frame);
    if (figure.panels.empty()) {
      append_text(svg, box.left + box.width / 2, box.top + box.height / 2, "No values to show",
                  "middle", 14, "fill=\"#555555\"");
      break;
    }
    const SpectraPanel& panel = figure.panels[p];
    const std::string site_class =
        panel.site_class.empty() ? std::string("(blank)") : xml_text(panel.site_class);
    append_text(svg, box.left + box.width / 2, box.top - (all_shared ? 10 : 24),
                "Site class " + site_class, "middle", 13, "font-weight=\"bold\"");
    if (!all_shared && !panel.lines.empty()) {
      // The grid differs between panels: each panel names its own distances.
      std::string distances =
          "R<tspan font-size=\"0.75em\" dy=\"0.3em\">rup</tspan><tspan dy=\"-0.3em\"> ";
      for (std::size_t k = 0; k < panel.lines.size(); ++k) {
        distances += (k > 0 ? ", " : "") + short_number(panel.lines[k].rrup);
      }
      append_text(svg, box.left + box.width / 2, box.top - 8, distances + " km</tspan>", "middle",
                  11, "fill=\"#333333\"");
    }
    const double peak_x = box.left + peak_zone / 2;
    if (has_peak) {
      svg += "<path d=\"M";
      append_number(svg, box.left + peak_zone);
      svg += ',';
      append_number(svg, box.top);
      svg += 'V';
      append_number(svg, box.bottom());
      svg += "\" stroke=\"#999999\" stroke-dasharray=\"3 3\"/>\n";
      append_text(svg, peak_x, box.bottom() + 18, "PGA", "middle", 11, "fill=\"#222222\"");
    }
    if (panel.lines.empty()) {
      append_text(svg, box.left + box.width / 2, box.top + box.height / 2, "No values", "middle",
                  13, "fill=\"#555555\"");
    }
    for (const SpectrumLine& line : panel.lines) {
      const SeriesStyle style = slot_style(line.slot);
      svg += "<g class=\"distance\">\n<path class=\"spectrum\" d=\"";
      bool pen_down = false;
      std::string markers;
      for (std::size_t k = 0; k < content.periodic.size(); ++k) {
        const double v = line.medians[content.periodic[k]];
        if (!usable(v)) {
          pen_down = false;
          continue;
        }
        const double px = to_pixel(x, content.periods[k]), py = to_pixel(y, v);
        svg += pen_down ? 'L' : 'M';
        append_number(svg, px);
        svg += ',';
        append_number(svg, py);
        pen_down = true;
        append_marker(markers, style.marker, px, py, 3.2, style.colour, true);
      }
      svg += "\" fill=\"none\" stroke=\"";
      svg += style.colour;
      svg += "\" stroke-width=\"2\" stroke-linejoin=\"round\"";
      append_dash(svg, style.dash);
      svg += "/>\n" + markers + "\n";
      for (const int i : content.peak_acceleration) {
        const double v = line.medians[i];
        if (!usable(v)) continue;
        append_marker(svg, style.marker, peak_x, to_pixel(y, v), 4.2, style.colour, false);
      }
      svg += "</g>\n";
    }
  }

  // Legend under the panels: one entry per distance slot.
  double lx = left_margin;
  const double ly = bottom + 70;
  for (int s = 0; s < 3; ++s) {
    bool present = false;
    for (const SpectraPanel& panel : figure.panels) {
      for (const SpectrumLine& line : panel.lines) present = present || line.slot == s;
    }
    if (!present) continue;
    const SeriesStyle style = slot_style(s);
    svg += "<path d=\"M";
    append_number(svg, lx);
    svg += ',';
    append_number(svg, ly);
    svg += "h40\" stroke=\"";
    svg += style.colour;
    svg += "\" stroke-width=\"2\"";
    append_dash(svg, style.dash);
    svg += "/>";
    append_marker(svg, style.marker, lx + 20, ly, 3.2, style.colour, true);
    std::string text =
        "R<tspan font-size=\"0.75em\" dy=\"0.3em\">rup</tspan><tspan dy=\"-0.3em\"> ";
    if (std::isnan(shared.rrup[s])) {
      text += "nearest to " + short_number(spectrum_distances[s]) + " km</tspan>";
    } else {
      text += "= " + short_number(shared.rrup[s]) + " km</tspan>";
    }
    append_text(svg, lx + 48, ly + 4, text, "start", 13);
    lx += all_shared ? 200 : 250;
  }
  std::string note;
  if (has_peak)
    note = label_list(figure.labels, content.peak_acceleration) + " (open markers) at the left. ";
  if (!content.left_out.empty()) {
    note += "Not shown, having no period: " + label_list(figure.labels, content.left_out) + ".";
  }
  if (!note.empty()) {
    append_text(svg, left_margin, total_height - 14, xml_text(note), "start", 11,
                "fill=\"#555555\"");
  }
  svg += svg_end;
  return svg;
}

}  // namespace gmimp::plot
