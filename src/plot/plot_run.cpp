#include "plot/plot_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "plot/attenuation_figure.h"
#include "plot/file_name.h"
#include "plot/index_page.h"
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

constexpr std::string_view csv_name = "gmimp_results.csv";
constexpr std::uint64_t progress_from_bytes = std::uint64_t{32} << 20;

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

// Hands every line to several sinks, and decides what a file's header allows.
class FileSinks : public RecordSink {
 public:
  FileSinks(std::string_view name, std::optional<GridScenario> scenario)
      : name_(name), scenario_(std::move(scenario)) {}
  void add(RecordSink* sink) { sinks_.push_back(sink); }
  void on_header(const ResultHeader& header) override {
    kind = header.kind;
    if (header.kind == ResultKind::grid && !scenario_) {
      throw PlotError(exit_data_error,
                      std::string(name_) +
                          ": line 1: a distance-grid result file, but its name "
                          "does not tell the scenario (GMIMPs_<Mw>-<event type>-<fault type>-"
                          "<site class>.dat)");
    }
    for (RecordSink* s : sinks_) s->on_header(header);
  }
  void on_record(const ResultRecord& record) override {
    for (RecordSink* s : sinks_) s->on_record(record);
  }
  ResultKind kind = ResultKind::grid;

 private:
  std::string_view name_;
  std::optional<GridScenario> scenario_;
  std::vector<RecordSink*> sinks_;
};

// Routes records to the collector of the header's kind.
class KindSwitch : public RecordSink {
 public:
  KindSwitch(GridCollector* grid, SitesCollector* sites) : grid_(grid), sites_(sites) {}
  void on_header(const ResultHeader& header) override {
    active_ = header.kind == ResultKind::grid ? static_cast<RecordSink*>(grid_) : sites_;
    if (active_ != nullptr) active_->on_header(header);
  }
  void on_record(const ResultRecord& record) override {
    if (active_ != nullptr) active_->on_record(record);
  }

 private:
  GridCollector* grid_;
  SitesCollector* sites_;
  RecordSink* active_ = nullptr;
};

struct Scenario {
  std::string mw, event_type, fault_type;
  auto operator<=>(const Scenario&) const = default;  // NOLINT(modernize-use-nullptr)
};

std::string scenario_text(const Scenario& s) {
  const auto code = [](const std::string& c) { return c.empty() ? std::string("(blank)") : c; };
  return "Mw " + code(s.mw) + " \u00B7 event type " + code(s.event_type) + " \u00B7 fault type " +
         code(s.fault_type);
}

void write_file(const fs::path& path, const std::string& content) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) {
    throw PlotError(exit_data_error, path.string() + ": cannot create: " + std::strerror(errno));
  }
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  if (std::fclose(file) != 0 || !written) {
    throw PlotError(exit_data_error, path.string() + ": cannot write: " + std::strerror(errno));
  }
}

std::string label_list(const MeasureLabels& labels) {
  std::string text;
  for (int i = 0; i < layout::measures_per_block; ++i) text += (i > 0 ? ", " : "") + labels[i];
  return text;
}

std::string lines_text(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

}  // namespace

int run_plots(const PlotOptions& options, std::FILE* out, std::FILE* err) {
  int status = exit_success;
  std::vector<std::string> problems;
  const auto problem = [&](int exit_status, const std::string& message) {
    say(err, "gmimp-plot: " + message + "\n");
    problems.push_back(message);
    status = std::max(status, exit_status);
  };

  std::error_code ec;
  const fs::file_status input_status = fs::status(options.input, ec);
  std::vector<fs::path> files;
  fs::path folder = options.input;
  if (fs::is_directory(input_status)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(options.input, ec)) {
      std::error_code entry_error;
      if (entry.is_regular_file(entry_error) &&
          is_result_file_name(entry.path().filename().string())) {
        files.push_back(entry.path());
      }
    }
    if (ec) {
      throw PlotError(exit_data_error, "cannot list the result folder \"" + options.input.string() +
                                           "\": " + ec.message());
    }
    std::sort(files.begin(), files.end());
  } else if (fs::is_regular_file(input_status)) {
    files.push_back(options.input);
    folder = options.input.parent_path();
    if (folder.empty()) folder = ".";
  } else {
    throw PlotError(
        exit_usage_error,
        "no result folder \"" + options.input.string() +
            "\" (run gmimp first, or name the folder that holds its GMIMPs_*.dat files)");
  }
  if (files.empty()) {
    throw PlotError(exit_data_error,
                    "no gmimp result files (GMIMPs_*.dat) in \"" + options.input.string() + "\"");
  }

  const fs::path out_dir = options.out.empty() ? folder / "plots" : options.out;
  fs::create_directories(out_dir, ec);
  if (ec || !fs::is_directory(out_dir)) {
    throw PlotError(exit_data_error, "cannot create the folder \"" + out_dir.string() + "\": " +
                                         (ec ? ec.message() : std::string("not a folder")));
  }

  std::unique_ptr<TidyCsv> csv;
  if (options.csv) csv = std::make_unique<TidyCsv>(out_dir / csv_name);

  std::map<Scenario, std::vector<std::unique_ptr<GridCollector>>> scenarios;
  std::unique_ptr<SitesCollector> sites;
  std::vector<std::string> files_read;

  for (const fs::path& path : files) {
    const std::string name = path.filename().string();
    const std::optional<GridScenario> scenario =
        name == layout::sites_file_name ? std::nullopt : parse_grid_file_name(name);
    auto grid = std::make_unique<GridCollector>(name, scenario.value_or(GridScenario{}));
    auto site_list = std::make_unique<SitesCollector>(name, options.measure);
    KindSwitch collectors(grid.get(), site_list.get());
    FileSinks sinks(name, scenario);
    sinks.add(&collectors);
    if (csv) {
      csv->begin_file(name, scenario.value_or(GridScenario{}));
      sinks.add(csv.get());
    }
    try {
      ProgressNote progress(err, name, options.quiet);
      read_result_file(path, name, sinks, std::ref(progress));
    } catch (const PlotError& e) {
      if (csv) csv->discard_file();
      problem(e.exit_status(), std::string(e.what()) + " (file left out)");
      continue;
    }
    if (sinks.kind == ResultKind::grid) {
      files_read.push_back(name + ": " +
                           lines_text(grid->lines, "grid distance", "grid distances"));
      const Scenario key{grid->scenario.mw, grid->scenario.event_type, grid->scenario.fault_type};
      scenarios[key].push_back(std::move(grid));
    } else {
      files_read.push_back(name + ": " + lines_text(site_list->sites, "site", "sites"));
      if (site_list->measure < 0) {
        problem(exit_usage_error, "--measure \"" + options.measure + "\": no such measure in " +
                                      name + " (its measures: " + label_list(site_list->labels) +
                                      ")");
      }
      if (sites)
        problem(exit_data_error, name + ": a second specific-sites file; the first is drawn");
      if (!sites) sites = std::move(site_list);
    }
  }

  if (!options.measure.empty() && !sites) {
    problem(exit_success, "--measure \"" + options.measure +
                              "\" is for the specific-sites file, and none was read");
  }

  IndexPage page;
  page.folder = options.input.string();
  if (page.folder == "." || page.folder == "./") {
    // "." says nothing on a page that is looked at later: name the folder itself.
    page.folder = fs::weakly_canonical(fs::current_path(ec), ec).filename().string();
  }
  page.files_read = files_read;
  int figures = 0;
  const auto write_figure = [&](const std::string& file, const std::string& svg) {
    write_file(out_dir / file, svg);
    ++figures;
  };

  std::set<std::string> slugs;
  for (auto& [scenario, grids] : scenarios) {
    std::stable_sort(grids.begin(), grids.end(), [](const auto& a, const auto& b) {
      return site_class_before(a->scenario.site_class, b->scenario.site_class);
    });
    // Scenarios whose codes differ only in bytes a file name cannot hold still get
    // figures of their own.
    std::string slug =
        file_name_piece(scenario.mw + "-" + scenario.event_type + "-" + scenario.fault_type);
    for (int n = 2; !slugs.insert(slug).second; ++n) {
      slug = file_name_piece(scenario.mw + "-" + scenario.event_type + "-" + scenario.fault_type) +
             "_" + std::to_string(n);
    }
    const auto& labels = grids.front()->labels;
    for (const auto& g : grids) {
      if (g->labels != labels) {
        problem(exit_success, g->file + " names its measures otherwise than " +
                                  grids.front()->file + "; measures are matched by their position");
      }
    }
    IndexSection section;
    section.heading = scenario_text(scenario);
    section.intro = "Site classes:";
    for (std::size_t k = 0; k < grids.size(); ++k) {
      section.intro += (k > 0 ? ", " : " ") + (grids[k]->scenario.site_class.empty()
                                                   ? std::string("(blank)")
                                                   : grids[k]->scenario.site_class);
    }
    section.intro += " (files";
    for (std::size_t k = 0; k < grids.size(); ++k)
      section.intro += (k > 0 ? ", " : " ") + grids[k]->file;
    section.intro += ").";

    SpectraFigure spectra;
    spectra.labels = labels;
    spectra.scenario = scenario_text(scenario);
    for (const auto& g : grids) spectra.panels.push_back(spectra_panel(*g));
    const std::string spectra_file = slug + "_spectra.svg";
    write_figure(spectra_file, spectra_svg(spectra));
    section.figures.push_back({spectra_file, "Response spectra", spectra_caption(labels), true});

    for (int m = 0; m < layout::measures_per_block; ++m) {
      AttenuationFigure figure;
      figure.measure = m;
      figure.measure_label = labels[m];
      figure.scenario = scenario_text(scenario);
      for (const auto& g : grids) figure.curves.push_back({g->scenario.site_class, &g->bins});
      std::string file = slug + "_" + (m < 9 ? "0" : "") + std::to_string(m + 1);
      const std::string label_piece = file_name_piece(labels[m]);
      if (label_piece != "_") file += "_" + label_piece;
      file += ".svg";
      write_figure(file, attenuation_svg(figure));
      section.figures.push_back({file, labels[m] + " against distance",
                                 labels[m] + " against rupture distance: median (line) and "
                                             "median \u00B1 1\u03C3 (band) per site class.",
                                 false});
    }
    page.sections.push_back(std::move(section));
  }

  if (sites && sites->measure >= 0) {
    const SitesFigure figure = ordered_sites_figure(*sites);
    std::string file = "specific_sites_" + std::string(sites->measure < 9 ? "0" : "") +
                       std::to_string(sites->measure + 1);
    const std::string label_piece = file_name_piece(figure.measure_label);
    if (label_piece != "_") file += "_" + label_piece;
    file += ".svg";
    write_figure(file, sites_svg(figure));
    IndexSection section;
    section.heading = "Specific sites";
    section.intro = sites->file + ": " + lines_text(sites->sites, "site", "sites") +
                    ", each with its own magnitude, fault type, site class and distance. "
                    "Another measure: gmimp-plot --measure LABEL.";
    section.figures.push_back(
        {file, figure.measure_label + " at the specific sites",
         figure.measure_label +
             " median at each site against its rupture "
             "distance, with whiskers to median \u00B1 1\u03C3; shape and colour "
             "by site class.",
         false});
    page.sections.push_back(std::move(section));
  }

  if (csv) {
    csv->close();
    page.csv_file = std::string(csv_name);
  }
  page.problems = problems;
  write_file(out_dir / "index.html", index_html(page));

  say(out, "gmimp-plot: " + std::to_string(figures) + " figures, index.html" +
               (csv ? ", " + std::string(csv_name) : std::string()) + " in " + out_dir.string() +
               "\n");
  return status;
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
