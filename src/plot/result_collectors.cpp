/*
 * Reduces the stream of parsed lines to what the figures draw, so that a grid file is not held in
 * memory. The header must come before the records, since it supplies the labels and settles which
 * measure the site points take. For a grid, each record goes into the bins and then competes for
 * the lines nearest to the spectrum distances, from which the panel and the interpolated values
 * are later taken. For the sites file, each record becomes one point whose class and fault type
 * are indices into name lists, and the classes are renumbered at the end.
 */
#include "plot/result_collectors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "plot/label_period.h"
#include "plot/site_class_order.h"

namespace gmimp::plot {
namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view leading_letters(std::string_view label) {
  std::size_t k = 0;
  while (k < label.size() && std::isalpha(static_cast<unsigned char>(label[k])) != 0) ++k;
  return label.substr(0, k);
}

// An id is the name's position in `names`, so the map and the list must grow together and existing
// names must keep their places.
std::uint32_t intern(std::map<std::string, std::uint32_t, std::less<>>& index,
                     std::vector<std::string>& names, std::string_view name) {
  const auto it = index.find(name);
  if (it != index.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(names.size());
  names.emplace_back(name);
  index.emplace(std::string(name), id);
  return id;
}

}  // namespace

GridCollector::GridCollector(std::string file_name, GridScenario grid_scenario)
    : file(std::move(file_name)), scenario(std::move(grid_scenario)) {
  // Infinity lets the first usable line win every slot, and a slot still infinite at the end has
  // no line.
  nearest_score.fill(std::numeric_limits<double>::infinity());
}

void GridCollector::on_header(const ResultHeader& header) { labels = header.labels; }

void GridCollector::on_record(const ResultRecord& record) {
  ++lines;
  add_point(bins, record.rrup, record.values.data());
  const double r = record.rrup;
  // Such a line still counts and goes to the bins, but a zero, negative or non-finite distance has
  // no usable logarithm.
  if (!(std::isfinite(r) && r > 0)) return;
  const auto keep = [&](SpectrumLine& line, std::size_t s) {
    line.slot = static_cast<int>(s);
    line.rrup = r;
    line.line_number = record.line_number;
    line.values = record.values;
  };
  for (std::size_t s = 0; s < spectrum_distances.size(); ++s) {
    const double d = spectrum_distances[s];
    // A line exactly at the distance passes both tests and so becomes both neighbours. The strict
    // comparisons keep the first of several lines at one distance.
    if (r <= d && (below[s].line_number == 0 || r > below[s].rrup)) keep(below[s], s);
    if (r >= d && (above[s].line_number == 0 || r < above[s].rrup)) keep(above[s], s);
  }
  for (std::size_t s = 0; s < spectrum_distances.size(); ++s) {
    // Nearness is measured as a ratio: for a target of 10, distances 5 and 20 both score about
    // 0.693, and on a tie the line read first stays.
    const double score = std::abs(std::log(r / spectrum_distances[s]));
    if (score >= nearest_score[s]) continue;
    nearest_score[s] = score;
    SpectrumLine& line = nearest[s];
    line.slot = static_cast<int>(s);
    line.rrup = r;
    line.line_number = record.line_number;
    line.values = record.values;
  }
}

std::optional<std::array<double, 3>> values_at_distance(const GridCollector& grid, int slot,
                                                        int measure) {
  const auto s = static_cast<std::size_t>(slot);
  const SpectrumLine& low = grid.below[s];
  const SpectrumLine& high = grid.above[s];
  if (low.line_number == 0 || high.line_number == 0) return std::nullopt;
  std::array<double, 3> values{};
  for (int block = 0; block < 3; ++block) {
    // The three blocks follow each other, so with 23 measures measure 4 is read at 4, 27 and 50.
    const int k = measure + block * layout::measures_per_block;
    // Equal distances mean that the line lies exactly at the target, which leaves no interval to
    // interpolate over.
    values[static_cast<std::size_t>(block)] =
        low.rrup == high.rrup ? low.values[k]
                              : log_log_between(spectrum_distances[s], low.rrup, low.values[k],
                                                high.rrup, high.values[k]);
  }
  return values;
}

SpectraPanel spectra_panel(const GridCollector& grid) {
  SpectraPanel panel;
  panel.site_class = grid.scenario.site_class;
  for (std::size_t s = 0; s < grid.nearest.size(); ++s) {
    if (std::isinf(grid.nearest_score[s])) continue;
    const SpectrumLine& line = grid.nearest[s];
    // In a sparse grid one line can be nearest to several distances; it is kept once, with the
    // first slot it won.
    const bool repeated =
        std::any_of(panel.lines.begin(), panel.lines.end(),
                    [&](const SpectrumLine& l) { return l.line_number == line.line_number; });
    if (!repeated) panel.lines.push_back(line);
  }
  return panel;
}

int choose_measure(const MeasureLabels& labels, std::string_view choice) {
  if (choice.empty()) return 0;
  for (int i = 0; i < layout::measures_per_block; ++i) {
    if (labels[i] == choice) return i;
  }
  for (int i = 0; i < layout::measures_per_block; ++i) {
    if (equal_ignoring_case(labels[i], choice)) return i;
  }
  // A spectral label by its period: "SA(1.0s)" names "SA(1s)" (the same letters before it).
  if (const std::optional<double> period = label_period(choice)) {
    for (int i = 0; i < layout::measures_per_block; ++i) {
      if (label_period(labels[i]) == period &&
          equal_ignoring_case(leading_letters(labels[i]), leading_letters(choice))) {
        return i;
      }
    }
  }
  // At most two digits, and not empty by now, so stoi cannot throw. "07" gives index 6, while "0"
  // and "24" fall through to -1.
  if (choice.find_first_not_of("0123456789") == std::string_view::npos && choice.size() <= 2) {
    const int n = std::stoi(std::string(choice));
    if (n >= 1 && n <= layout::measures_per_block) return n - 1;
  }
  return -1;
}

SitesCollector::SitesCollector(std::string file_name, std::string choice)
    : file(std::move(file_name)), measure_choice(std::move(choice)) {}

void SitesCollector::on_header(const ResultHeader& header) {
  labels = header.labels;
  measure = choose_measure(labels, measure_choice);
  if (measure >= 0) figure.measure_label = labels[measure];
}

void SitesCollector::on_record(const ResultRecord& record) {
  ++sites;
  // Sites are counted even when the choice matched no measure, but then no points are made.
  if (measure < 0) return;
  SitePoint p;
  p.mw = record.mw;
  p.rrup = record.rrup;
  p.median = record.values[measure];
  p.low = record.values[measure + layout::measures_per_block];
  p.high = record.values[measure + 2 * layout::measures_per_block];
  p.site = record.line_number - 1;
  p.site_class = intern(class_index, figure.site_classes, record.site_class);
  p.fault_type = intern(fault_index, figure.fault_types, record.fault_type);
  figure.points.push_back(p);
}

SitesFigure ordered_sites_figure(const SitesCollector& sites) {
  SitesFigure figure = sites.figure;
  std::vector<std::uint32_t> order(figure.site_classes.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return site_class_before(sites.figure.site_classes[a], sites.figure.site_classes[b]);
  });
  std::vector<std::uint32_t> new_index(order.size());
  for (std::uint32_t k = 0; k < order.size(); ++k) {
    // This inverts the order: with order {2, 0, 1}, old class 2 becomes 0, old 0 becomes 1 and old
    // 1 becomes 2. Names are read from the untouched source because the copy is being overwritten.
    new_index[order[k]] = k;
    figure.site_classes[k] = sites.figure.site_classes[order[k]];
  }
  for (SitePoint& p : figure.points) p.site_class = new_index[p.site_class];
  return figure;
}

}  // namespace gmimp::plot
