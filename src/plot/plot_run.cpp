#include "plot/plot_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "plot/attenuation_figure.h"
#include "plot/file_name.h"
#include "plot/file_survey.h"
#include "plot/index_page.h"
#include "plot/output_files.h"
#include "plot/period_figure.h"
#include "plot/plot_error.h"
#include "plot/result_collectors.h"
#include "plot/result_reader.h"
#include "plot/site_class_order.h"
#include "plot/sites_figure.h"
#include "plot/svg_text.h"
#include "plot/tidy_csv.h"

namespace gmimp::plot {
namespace fs = std::filesystem;
namespace {

constexpr std::uint64_t progress_from_bytes = std::uint64_t{32} << 20;
constexpr int n = layout::measures_per_block;

void say(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// Progress on standard error at every tenth of a large file.
class ProgressNote {
 public:
  ProgressNote(std::FILE* err, std::string name, bool quiet)
      : err_(err), name_(std::move(name)), quiet_(quiet) {}
  void operator()(std::uint64_t done, std::uint64_t total) {
    if (quiet_ || total < progress_from_bytes) return;
    const auto tenth = static_cast<int>(std::min<std::uint64_t>(10, done * 10 / total));
    if (tenth <= shown_) return;
    shown_ = tenth;
    say(err_, "gmimp-plot: reading " + name_ + ": " + std::to_string(tenth * 10) + "% of " +
                  std::to_string(total >> 20) + " MiB\n");
  }

 private:
  std::FILE* err_;
  std::string name_;
  bool quiet_;
  int shown_ = 0;
};

// Hands every line to several sinks.
class RecordTee : public RecordSink {
 public:
  void add(RecordSink* sink) { sinks_.push_back(sink); }
  void on_header(const ResultHeader& header) override {
    for (RecordSink* s : sinks_) s->on_header(header);
  }
  void on_record(const ResultRecord& record) override {
    for (RecordSink* s : sinks_) s->on_record(record);
  }

 private:
  std::vector<RecordSink*> sinks_;
};

// What the call finds and tells, gathered step by step for standard error and the page.
struct Report {
  std::FILE* err = nullptr;
  int status = exit_success;
  std::vector<std::string> files_drawn, not_drawn, older, problems;

  void problem(int exit_status, const std::string& message) {
    say(err, "gmimp-plot: " + message + "\n");
    problems.push_back(message);
    status = std::max(status, exit_status);
  }
  void file_not_drawn(const std::string& message) {
    say(err, "gmimp-plot: " + message + " (not drawn)\n");
    not_drawn.push_back(message);
    status = std::max(status, exit_data_error);
  }
};

std::string lines_text(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// ---- Which files: the folder's result files, surveyed, and those to draw.

struct ResultFolder {
  fs::path folder;  // where the files are
  std::vector<fs::path> files;
};

ResultFolder find_result_files(const PlotOptions& options) {
  std::error_code ec;
  const fs::file_status input_status = fs::status(options.input, ec);
  ResultFolder found{options.input, {}};
  if (fs::is_regular_file(input_status)) {
    found.files.push_back(options.input);
    found.folder = options.input.parent_path();
    if (found.folder.empty()) found.folder = ".";
    return found;
  }
  if (!fs::is_directory(input_status)) {
    throw PlotError(
        exit_usage_error,
        "no result folder \"" + options.input.string() +
            "\" (run gmimp first, or name the folder that holds its GMIMPs_*.dat files)");
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(options.input, ec)) {
    std::error_code entry_error;
    if (entry.is_regular_file(entry_error) &&
        is_result_file_name(entry.path().filename().string())) {
      found.files.push_back(entry.path());
    }
  }
  if (ec) {
    throw PlotError(exit_data_error, "cannot list the result folder \"" + options.input.string() +
                                         "\": " + ec.message());
  }
  if (found.files.empty()) {
    throw PlotError(exit_data_error,
                    "no gmimp result files (GMIMPs_*.dat) in \"" + options.input.string() + "\"");
  }
  std::sort(found.files.begin(), found.files.end());
  return found;
}

bool in_drawn_runs(const SurveyedFile& f, const PlotOptions& options) {
  return f.run == 0 || options.all;
}

bool to_draw(const SurveyedFile& f, const PlotOptions& options) {
  return f.has_header && f.not_drawn.empty() && in_drawn_runs(f, options);
}

// Surveys the files and marks the incomplete ones, and every specific-sites file after
// the first that is drawn.
std::vector<SurveyedFile> select_files(const ResultFolder& found, const PlotOptions& options) {
  std::vector<SurveyedFile> files = survey_files(found.files);
  number_runs(files);
  mark_incomplete(files);
  const SurveyedFile* first_sites = nullptr;
  for (SurveyedFile& f : files) {
    if (!to_draw(f, options) || f.probe.header.kind != ResultKind::sites) continue;
    if (first_sites == nullptr) {
      first_sites = &f;
    } else {
      f.not_drawn = f.name + ": a second specific-sites file; " + first_sites->name + " is drawn";
    }
  }
  return files;
}

std::string label_list(const MeasureLabels& labels) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i > 0 ? ", " : "") + labels[i];
  return text;
}

// What --measure and --unit name must be among the labels of the files to draw.
void check_choices(const std::vector<SurveyedFile>& files, const PlotOptions& options) {
  std::vector<const MeasureLabels*> labels;
  for (const SurveyedFile& f : files) {
    if (!to_draw(f, options)) continue;
    labels.push_back(&f.probe.header.labels);
    if (f.probe.header.kind == ResultKind::sites && !options.measure.empty() &&
        choose_measure(f.probe.header.labels, options.measure) < 0) {
      throw PlotError(exit_usage_error,
                      "--measure \"" + options.measure + "\": no such measure in " + f.name +
                          " (its measures: " + label_list(f.probe.header.labels) + ")");
    }
  }
  if (labels.empty()) return;
  for (const UnitChoice& choice : options.units) {
    const bool applies = std::any_of(labels.begin(), labels.end(), [&](const MeasureLabels* l) {
      return std::any_of(l->begin(), l->end(), [&](const std::string& label) {
        return unit_choice_applies(choice, label);
      });
    });
    if (!applies) {
      throw PlotError(exit_usage_error, "--unit \"" + choice.label + "=" + choice.unit +
                                            "\": no measure " + choice.label + " in the files (" +
                                            label_list(*labels.front()) + ")");
    }
  }
}

// Lists, on the page and on standard error, what is not drawn and the older results.
void report_selection(const std::vector<SurveyedFile>& files, const PlotOptions& options,
                      Report& report) {
  fs::file_time_type newest = fs::file_time_type::min();
  for (const SurveyedFile& f : files) {
    if (f.has_header && f.run == 0) newest = std::max(newest, f.written);
  }
  int older_skipped = 0;
  for (const SurveyedFile& f : files) {
    if (f.has_header && f.run > 0) {
      const auto age = std::chrono::duration_cast<std::chrono::seconds>(newest - f.written);
      report.older.push_back(f.name + ": written " + written_text(f.written) + ", " +
                             age_text(age) + " before the newest result file");
      if (!options.all) {
        ++older_skipped;
        continue;
      }
    }
    if (!f.not_drawn.empty()) report.file_not_drawn(f.not_drawn);
  }
  if (older_skipped > 0) {
    say(report.err,
        "gmimp-plot: " + lines_text(older_skipped, "result file is", "result files are") +
            " from an older run and not drawn (--all draws them); index.html lists " +
            (older_skipped == 1 ? "it\n" : "them\n"));
  }
}

// ---- The output folder: made, checked, and cleared of what an earlier call wrote.

fs::path prepare_output(const PlotOptions& options, const fs::path& folder, Report& report) {
  const fs::path out_dir = options.out.empty() ? folder / "plots" : options.out;
  for (const std::string_view name : {index_file_name, csv_file_name}) {
    const fs::path file = out_dir / name;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec)) && !written_by_plot(file)) {
      throw PlotError(exit_usage_error, file.string() +
                                            " was not written by gmimp-plot and is left alone: "
                                            "choose another folder with --out");
    }
  }
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  if (ec || !fs::is_directory(out_dir)) {
    throw PlotError(exit_data_error, "cannot create the folder \"" + out_dir.string() + "\": " +
                                         (ec ? ec.message() : std::string("not a folder")));
  }
  std::vector<std::string> problems;
  remove_earlier_output(out_dir, problems);
  for (const std::string& p : problems) report.problem(exit_data_error, p);
  return out_dir;
}

// Writes figures, never over a file that gmimp-plot did not write.
class FigureWriter {
 public:
  FigureWriter(fs::path folder, Report& report) : folder_(std::move(folder)), report_(report) {}

  // False (and a problem reported) when the figure could not be written.
  bool write(const std::string& name, const std::string& content) {
    const fs::path path = folder_ / name;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec)) && !written_by_plot(path)) {
      report_.problem(exit_data_error, path.string() +
                                           " was not written by gmimp-plot and is "
                                           "left alone; its figure is not written");
      return false;
    }
    write_file(path, content);
    ++figures;
    return true;
  }
  int figures = 0;

 private:
  static void write_file(const fs::path& path, const std::string& content) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) {
      throw PlotError(exit_data_error, path.string() + ": cannot create: " + std::strerror(errno));
    }
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    if (std::fclose(file) != 0 || !written) {
      throw PlotError(exit_data_error, path.string() + ": cannot write: " + std::strerror(errno));
    }
  }

  fs::path folder_;
  Report& report_;
};

// ---- Reading: every file to draw, streamed once into its collector and the CSV.

struct Scenario {
  int run = 0;
  std::string mw, event_type, fault_type;
  auto operator<=>(const Scenario&) const = default;  // NOLINT(modernize-use-nullptr)
};

struct Collected {
  std::map<Scenario, std::vector<std::unique_ptr<GridCollector>>> scenarios;
  std::unique_ptr<SitesCollector> sites;
  std::map<int, fs::file_time_type> run_written;  // the newest file of each run drawn
};

// Reads one file into `sink` and the CSV; false (reported) when it cannot be drawn.
bool read_one(const SurveyedFile& f, RecordSink& collector, TidyCsv* csv,
              const PlotOptions& options, Report& report) {
  RecordTee sinks;
  sinks.add(&collector);
  if (csv != nullptr) {
    csv->begin_file(f.name, f.scenario.value_or(GridScenario{}));
    sinks.add(csv);
  }
  try {
    ProgressNote progress(report.err, f.name, options.quiet);
    read_result_file(f.path, f.name, sinks, std::ref(progress));
  } catch (const PlotError& e) {
    if (csv != nullptr) csv->discard_file();
    report.file_not_drawn(e.what());
    return false;
  }
  return true;
}

Collected read_files(const std::vector<SurveyedFile>& files, const PlotOptions& options,
                     TidyCsv* csv, Report& report) {
  Collected c;
  for (const SurveyedFile& f : files) {
    if (!to_draw(f, options)) continue;
    const auto [it, added] = c.run_written.try_emplace(f.run, f.written);
    if (!added) it->second = std::max(it->second, f.written);
    if (f.probe.header.kind == ResultKind::grid) {
      auto grid = std::make_unique<GridCollector>(f.name, *f.scenario);
      if (!read_one(f, *grid, csv, options, report)) continue;
      report.files_drawn.push_back(f.name + ": " +
                                   lines_text(grid->lines, "grid distance", "grid distances"));
      const Scenario key{f.run, f.scenario->mw, f.scenario->event_type, f.scenario->fault_type};
      c.scenarios[key].push_back(std::move(grid));
    } else {
      auto sites = std::make_unique<SitesCollector>(f.name, options.measure);
      if (!read_one(f, *sites, csv, options, report)) continue;
      report.files_drawn.push_back(f.name + ": " + lines_text(sites->sites, "site", "sites"));
      c.sites = std::move(sites);
    }
  }
  return c;
}

// ---- Drawing.

std::string scenario_text(const Scenario& s) {
  const auto code = [](const std::string& c) { return c.empty() ? std::string("(blank)") : c; };
  return "Mw " + code(s.mw) + " \u00B7 event type " + code(s.event_type) + " \u00B7 fault type " +
         code(s.fault_type);
}

// The scenario's piece of its figures' names; scenarios whose codes differ only in bytes
// a file name cannot hold, or that come from different runs, get names of their own.
std::string unique_slug(const Scenario& s, std::set<std::string>& taken) {
  const std::string base = file_name_piece(s.mw + "-" + s.event_type + "-" + s.fault_type);
  std::string slug = s.run == 0 ? base : base + "_older" + std::to_string(s.run);
  for (int k = 2; !taken.insert(slug).second; ++k) slug = base + "_" + std::to_string(k);
  return slug;
}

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

void draw_spectra(const Scenario& scenario,
                  const std::vector<std::unique_ptr<GridCollector>>& grids, const std::string& slug,
                  const PlotOptions& options, FigureWriter& writer, IndexSection& section) {
  SpectraFigure spectra;
  spectra.labels = grids.front()->labels;
  const std::vector<std::string> units = units_of(spectra.labels, options.units);
  std::copy(units.begin(), units.end(), spectra.units.begin());
  spectra.scenario = scenario_text(scenario);
  for (const auto& g : grids) spectra.panels.push_back(spectra_panel(*g));
  const std::string file = spectra_figure_name(slug);
  if (writer.write(file, spectra_svg(spectra))) {
    section.figures.push_back({file, "Response spectra", spectra_caption(spectra), true});
  }
}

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
    figure.scenario = scenario_text(scenario);
    for (const auto& g : grids) figure.curves.push_back({g->scenario.site_class, &g->bins});
    const std::string file = measure_figure_name(slug, m, labels[m]);
    if (!writer.write(file, attenuation_svg(figure))) continue;
    section.figures.push_back(
        {file, labels[m] + " against distance",
         with_unit(labels[m], figure.unit) +
             " against rupture distance: median (thick line) and median \u00B1 1\u03C3 (thin "
             "lines, shaded between) per site class.",
         false});
  }
}

IndexSection draw_scenario(const Scenario& scenario,
                           std::vector<std::unique_ptr<GridCollector>>& grids,
                           const std::string& slug, const Collected& c, const PlotOptions& options,
                           FigureWriter& writer, Report& report) {
  std::stable_sort(grids.begin(), grids.end(), [](const auto& a, const auto& b) {
    return site_class_before(a->scenario.site_class, b->scenario.site_class);
  });
  for (const auto& g : grids) {
    if (g->labels != grids.front()->labels) {
      report.problem(exit_success, g->file + " names its measures otherwise than " +
                                       grids.front()->file +
                                       "; measures are matched by their position");
    }
  }
  IndexSection section;
  section.heading = scenario_text(scenario);
  if (scenario.run > 0) {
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
  section.intro = sites.file + ": " + lines_text(sites.sites, "site", "sites") +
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

std::vector<IndexSection> draw_all(Collected& c, const PlotOptions& options, FigureWriter& writer,
                                   Report& report) {
  std::vector<IndexSection> sections;
  std::set<std::string> slugs;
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

std::string page_folder_name(const PlotOptions& options) {
  std::string folder = options.input.string();
  if (folder == "." || folder == "./") {
    // "." says nothing on a page that is looked at later: name the folder itself.
    std::error_code ec;
    folder = fs::weakly_canonical(fs::current_path(ec), ec).filename().string();
  }
  return folder;
}

std::string summary(const FigureWriter& writer, const PlotOptions& options, const Report& report,
                    const fs::path& out_dir) {
  std::string text = "gmimp-plot: " + std::to_string(writer.figures) + " figures, index.html" +
                     (options.csv ? ", " + std::string(csv_file_name) : std::string()) + " in " +
                     out_dir.string();
  if (!report.not_drawn.empty()) {
    text += "; " +
            lines_text(static_cast<std::int64_t>(report.not_drawn.size()), "result file",
                       "result files") +
            " not drawn";
  }
  return text + "\n";
}

}  // namespace

int run_plots(const PlotOptions& options, std::FILE* out, std::FILE* err) {
  Report report;
  report.err = err;
  const ResultFolder found = find_result_files(options);
  const std::vector<SurveyedFile> files = select_files(found, options);
  check_choices(files, options);
  const fs::path out_dir = prepare_output(options, found.folder, report);
  report_selection(files, options, report);

  std::unique_ptr<TidyCsv> csv;
  if (options.csv) csv = std::make_unique<TidyCsv>(out_dir / csv_file_name, options.units);
  Collected collected = read_files(files, options, csv.get(), report);
  FigureWriter writer(out_dir, report);
  IndexPage page;
  page.sections = draw_all(collected, options, writer, report);
  if (csv) {
    csv->close();
    page.csv_file = std::string(csv_file_name);
  }
  page.folder = page_folder_name(options);
  page.files_read = report.files_drawn;
  page.not_drawn = report.not_drawn;
  page.older = report.older;
  page.older_note =
      options.all ? "drawn below, as --all asks" : "not drawn; gmimp-plot --all draws them";
  page.problems = report.problems;
  FigureWriter(out_dir, report).write(std::string(index_file_name), index_html(page));
  say(out, summary(writer, options, report, out_dir));
  return report.status;
}

int plot_main(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err) {
  try {
    const CommandLine command = parse_command_line(args);
    switch (command.action) {
      case CommandAction::help:
        say(out, help_text());
        return exit_success;
      case CommandAction::version:
        say(out, version_text());
        return exit_success;
      case CommandAction::run:
        break;
    }
    return run_plots(command.options, out, err);
  } catch (const PlotError& e) {
    say(err, std::string("gmimp-plot: ") + e.what() + "\n");
    return e.exit_status();
  } catch (const std::exception& e) {
    say(err, std::string("gmimp-plot: ") + e.what() + "\n");
    return exit_data_error;
  }
}

}  // namespace gmimp::plot
