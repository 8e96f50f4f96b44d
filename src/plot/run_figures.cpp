/*
 * Turns the collected grid and specific-sites data into SVG figures, CSV tables and the page
 * sections that show them. draw_all walks the scenarios, gives each a distinct slug for its file
 * names, and has the site classes sorted before the spectra and then the measure figures are built
 * from the same list of grids. Files go out through FigureWriter, which stages them by way of
 * StagedOutput, so nothing here puts a file in its final place. A figure enters its section only
 * after its write succeeded, which keeps the page from showing one that was refused.
 */
#include "plot/run_figures.h"

#include <algorithm>
#include <optional>
#include <set>

#include "plot/attenuation_figure.h"
#include "plot/file_survey.h"
#include "plot/measure_units.h"
#include "plot/output_files.h"
#include "plot/period_figure.h"
#include "plot/plot_error.h"
#include "plot/site_class_order.h"
#include "plot/sites_figure.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace fs = std::filesystem;
namespace {

constexpr int n = layout::measures_per_block;

}  // namespace

std::string scenario_text(const Scenario& s) {
  const auto code = [](const std::string& c) { return c.empty() ? std::string("(blank)") : c; };
  return "Mw " + code(s.mw) + " \u00B7 event type " + code(s.event_type) + " \u00B7 fault type " +
         code(s.fault_type);
}

namespace {

// The scenario's piece of its figures' names; scenarios whose codes differ only in bytes
// a file name cannot hold, or that come from different runs, get names of their own.
std::string unique_slug(const Scenario& s, std::set<std::string>& taken) {
  // Codes 7.0, M and SS in run 2 give the piece made from "7.0-M-SS" with "_older2" appended; run
  // 0 takes the piece alone.
  const std::string base = file_name_piece(s.mw + "-" + s.event_type + "-" + s.fault_type);
  std::string slug = s.run == 0 ? base : base + "_older" + std::to_string(s.run);
  // insert both tests and reserves the name: if the first slug is taken, base_2 is tried, then
  // base_3, until one is new.
  for (int k = 2; !taken.insert(slug).second; ++k) slug = base + "_" + std::to_string(k);
  return slug;
}

// Classes and files are listed in two passes over the same order, so the third class named belongs
// to the third file named. Call it after the sort.
std::string class_list(const std::vector<std::unique_ptr<GridCollector>>& grids) {
  std::string text = "Site classes:";
  for (std::size_t k = 0; k < grids.size(); ++k) {
    const std::string& c = grids[k]->scenario.site_class;
    text += (k > 0 ? ", " : " ") + (c.empty() ? std::string("(blank)") : c);
  }
  text += " (files";
  for (std::size_t k = 0; k < grids.size(); ++k) text += (k > 0 ? ", " : " ") + grids[k]->file;
  return text + ").";
}

// Needs at least one grid, since labels and units come from the first; read_files creates a
// scenario's list only by adding a grid to it.
void draw_spectra(const Scenario& scenario,
                  const std::vector<std::unique_ptr<GridCollector>>& grids, const std::string& slug,
                  const PlotOptions& options, FigureWriter& writer, IndexSection& section) {
  SpectraFigure spectra;
  spectra.labels = grids.front()->labels;
  const std::vector<std::string> units = units_of(spectra.labels, options.units);
  // The copy has no bounds check: units_of must not return more entries than spectra.units holds.
  std::copy(units.begin(), units.end(), spectra.units.begin());
  spectra.scenario = scenario_text(scenario);
  spectra.periods = options.periods;
  for (const auto& g : grids) spectra.panels.push_back(spectra_panel(*g));
  const std::string file = spectra_figure_name(slug);
  if (writer.write(file, spectra_svg(spectra))) {
    section.figures.push_back({file, "Response spectra", spectra_caption(spectra), true});
  }
  // Interpolated values are not in the files: their numbers beside the figure.
  if (!options.periods.empty()) writer.write(table_name(file), spectra_csv(spectra));
}

// Each figure overlays one curve per grid file, taken from the bins filled while reading, so no
// result file is read again.
void draw_measures(const Scenario& scenario,
                   const std::vector<std::unique_ptr<GridCollector>>& grids,
                   const std::string& slug, const PlotOptions& options, FigureWriter& writer,
                   IndexSection& section) {
  const MeasureLabels& labels = grids.front()->labels;
  for (int m = 0; m < n; ++m) {
    AttenuationFigure figure;
    figure.measure = m;
    figure.measure_label = labels[m];
    figure.unit = unit_of(labels[m], options.units);
    figure.subtitle = scenario_text(scenario);
    figure.epsilon = options.epsilon;
    for (std::size_t k = 0; k < grids.size(); ++k) {
      figure.curves.push_back(
          site_class_curve(grids[k]->scenario.site_class, static_cast<int>(k), grids[k]->bins));
    }
    const std::string file = measure_figure_name(slug, m, labels[m]);
    // A refused file costs only this measure; the loop goes on to the next.
    if (!writer.write(file, attenuation_svg(figure))) continue;
    section.figures.push_back(
        {file, labels[m] + " against distance",
         with_unit(labels[m], figure.unit) +
             " against rupture distance per site class: " + band_caption(options.epsilon),
         false});
  }
}

IndexSection draw_scenario(const Scenario& scenario,
                           std::vector<std::unique_ptr<GridCollector>>& grids,
                           const std::string& slug, const Collected& c, const PlotOptions& options,
                           FigureWriter& writer, RunReport& report) {
  // Sorts the caller's list in place, and all that follows relies on it: front() supplies the
  // labels, and panels, curves and the class list share this order. Being stable, it keeps files
  // of the same class in the order they were read.
  std::stable_sort(grids.begin(), grids.end(), [](const auto& a, const auto& b) {
    return site_class_before(a->scenario.site_class, b->scenario.site_class);
  });
  for (const auto& g : grids) {
    if (g->labels != grids.front()->labels) {
      // Reported with exit_success because it is a remark: the figures are still drawn, under the
      // first file's labels.
      report.problem(exit_success, g->file + " names its measures otherwise than " +
                                       grids.front()->file +
                                       "; measures are matched by their position");
    }
  }
  IndexSection section;
  section.heading = scenario_text(scenario);
  if (scenario.run > 0) {
    // at() throws for an unknown run, but read_files records the run's time before it reads any of
    // its files, so a scenario's run is present.
    section.heading +=
        " \u2014 older results, written " + written_text(c.run_written.at(scenario.run));
  }
  section.intro = class_list(grids);
  draw_spectra(scenario, grids, slug, options, writer, section);
  draw_measures(scenario, grids, slug, options, writer, section);
  return section;
}

std::optional<IndexSection> draw_sites(const SitesCollector& sites, const PlotOptions& options,
                                       FigureWriter& writer) {
  SitesFigure figure = ordered_sites_figure(sites);
  figure.unit = unit_of(figure.measure_label, options.units);
  const std::string file = sites_figure_name(sites.measure, figure.measure_label);
  if (!writer.write(file, sites_svg(figure))) return std::nullopt;
  IndexSection section;
  section.heading = "Specific sites";
  section.intro = sites.file + ": " + count_text(sites.sites, "site", "sites") +
                  ", each with its own magnitude, fault type, event type, site class and "
                  "distance; the file holds all of them but the event type. Another measure: "
                  "gmimp-plot --measure LABEL.";
  section.figures.push_back(
      {file, figure.measure_label + " at the specific sites",
       with_unit(figure.measure_label, figure.unit) +
           " median at each site against its rupture distance, with whiskers to median \u00B1 "
           "1\u03C3; shape and colour by site class" +
           (sites.sites <= static_cast<std::int64_t>(most_tabled_sites)
                ? "; each site labelled by its number in the file and listed beside the plot."
                : "."),
       false});
  return section;
}

}  // namespace

FigureWriter::FigureWriter(fs::path folder, StagedOutput& output, RunReport& report)
    : folder_(std::move(folder)), output_(output), report_(report) {}

// Asks output_.failure() before using the refusal, which must hold a message whenever a null file
// comes back without such a failure.
StagedFile* FigureWriter::open(const std::string& name) {
  PlotProblem refusal;
  StagedFile* file = output_.open(folder_ / name, refusal);
  if (file == nullptr) {
    // A failure of the call's output is told once, when the call ends.
    if (!output_.failure())
      report_.problem(exit_data_error, refusal->message + "; it is not written");
    return nullptr;
  }
  // Counted at opening, before any content is written. Any name not ending in .svg counts as a
  // table, which is why run_plots writes index.html through a separate FigureWriter: the summary's
  // table count stays unaffected.
  ++(name.ends_with(".svg") ? figures : tables);
  return file;
}

bool FigureWriter::write(const std::string& name, const std::string& content) {
  // Short-circuits: a file whose write fails is not closed here, and true means that opening,
  // writing and closing all succeeded.
  StagedFile* file = open(name);
  return file != nullptr && file->write(content) && file->close();
}

std::vector<IndexSection> draw_all(Collected& c, const PlotOptions& options, FigureWriter& writer,
                                   RunReport& report) {
  std::vector<IndexSection> sections;
  // Shared by the scenarios of all runs, because their files land in one folder.
  std::set<std::string> slugs;
  // The map orders by run first, so run 0 leads and gets first choice of names. Codes compare as
  // text: "10.0" comes before "7.0".
  for (auto& [scenario, grids] : c.scenarios) {
    const std::string slug = unique_slug(scenario, slugs);
    sections.push_back(draw_scenario(scenario, grids, slug, c, options, writer, report));
  }
  if (c.sites) {
    if (auto section = draw_sites(*c.sites, options, writer)) sections.push_back(*section);
  } else if (!options.measure.empty()) {
    report.problem(exit_success, "--measure \"" + options.measure +
                                     "\" is for the specific-sites file, and none is drawn");
  }
  return sections;
}

}  // namespace gmimp::plot
