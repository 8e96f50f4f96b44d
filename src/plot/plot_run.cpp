#include "plot/plot_run.h"

#include <algorithm>
#include <map>
#include <memory>

#include "plot/compare_figures.h"
#include "plot/file_survey.h"
#include "plot/index_page.h"
#include "plot/output_files.h"
#include "plot/plot_error.h"
#include "plot/plot_files.h"
#include "plot/run_figures.h"
#include "plot/run_magnitudes.h"
#include "plot/run_report.h"
#include "plot/run_selection.h"
#include "plot/staged_output.h"
#include "plot/tidy_csv.h"
#include "plot/verification_tables.h"
#include "results/result_reading.h"

namespace gmimp::plot {
namespace fs = std::filesystem;
namespace {

// 32 MiB, or 33,554,432 bytes; files below this size are read without progress lines.
constexpr std::uint64_t progress_from_bytes = std::uint64_t{32} << 20;

// Progress on standard error at every tenth of a large file.
class ProgressNote {
 public:
  ProgressNote(std::FILE* err, std::string name, bool quiet)
      : err_(err), name_(std::move(name)), quiet_(quiet) {}
  // Called with the bytes done so far and the file's size. The size check comes first and also
  // rules out a total of 0, by which the next step would divide.
  void operator()(std::uint64_t done, std::uint64_t total) {
    if (quiet_ || total < progress_from_bytes) return;
    // 10 MiB of 40 MiB give 100 / 40 = 2 in whole numbers, shown as 20%. The cap at 10 keeps the
    // note at 100% should done exceed total.
    const auto tenth = static_cast<int>(std::min<std::uint64_t>(10, done * 10 / total));
    // shown_ starts at 0 and only grows, so 0% is not said, no tenth is said twice and a file gets
    // at most ten lines.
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
  // The sinks are not owned and must outlive the tee; they receive each line in the order they
  // were added.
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

// Where the figures go.
fs::path output_folder(const PlotOptions& options, const fs::path& result_folder) {
  return options.out.empty() ? result_folder / "plots" : options.out;
}

// Every output path known from the command line, checked before anything is written:
// the output folder and the verification prefix's folder exist or can be made, and
// the page and the CSV are not another program's.
PlotProblem check_output(const PlotOptions& options, const StagedOutput& output,
                         const fs::path& out_dir) {
  if (PlotProblem problem = StagedOutput::check_folder(out_dir)) return problem;
  for (const std::string_view name : {index_file_name, csv_file_name}) {
    if (PlotProblem problem = output.check(out_dir / name)) {
      problem->message += ": choose another folder with --out";
      return problem;
    }
  }
  if (!options.verification.empty()) {
    if (PlotProblem problem = StagedOutput::check_folder(files::folder_of(options.verification))) {
      return problem;
    }
  }
  return std::nullopt;
}

// The tables written while the files stream past: the tidy CSV and the verification
// tables, each when asked for, and the exact magnitude of each grid file for the latter.
struct Tables {
  std::unique_ptr<TidyCsv> csv;
  std::unique_ptr<VerificationTables> verification;
  std::map<fs::path, float> magnitudes;
};

// Reads one file into `sink` and the tables; false (reported) when it cannot be drawn.
bool read_one(const SurveyedFile& f, RecordSink& collector, Tables& tables,
              const PlotOptions& options, RunReport& report) {
  RecordTee sinks;
  sinks.add(&collector);
  if (tables.csv) {
    tables.csv->begin_file(f.name, f.scenario.value_or(GridScenario{}));
    sinks.add(tables.csv.get());
  }
  const bool verified = tables.verification && f.scenario;
  if (verified) {
    tables.verification->begin_file(f.name, *f.scenario, tables.magnitudes.at(f.path));
    sinks.add(tables.verification.get());
  }
  ProgressNote progress(report.err, f.name, options.quiet);
  const ReadProblem problem = read_result_file(f.path, sinks, std::ref(progress));
  if (problem.ok()) return true;
  if (tables.csv) tables.csv->discard_file();
  if (verified) tables.verification->discard_file();
  report.file_not_drawn(problem.text(f.name));
  return false;
}

// Every file to draw, streamed once into its collector and the tables.
Collected read_files(const std::vector<SurveyedFile>& files, const PlotOptions& options,
                     Tables& tables, RunReport& report) {
  Collected c;
  for (const SurveyedFile& f : files) {
    if (!to_draw(f, options)) continue;
    // Keeps the latest write time among the files of a run: files written at 10:00 and 10:05 leave
    // 10:05. This happens before reading, so a file that then fails counts too.
    const auto [it, added] = c.run_written.try_emplace(f.run, f.written);
    if (!added) it->second = std::max(it->second, f.written);
    if (f.probe.header.kind == ResultKind::grid) {
      // The scenario is dereferenced without a test, so a grid file that to_draw lets through must
      // have one.
      auto grid = std::make_unique<GridCollector>(f.name, *f.scenario);
      grid->path = f.path;
      // On failure the collector is destroyed here, so no half-read file reaches the figures;
      // read_one has already reported it.
      if (!read_one(f, *grid, tables, options, report)) continue;
      report.files_drawn.push_back(f.name + ": " +
                                   count_text(grid->lines, "grid distance", "grid distances"));
      // Grid files that agree in run, magnitude, event type and fault type are gathered under one
      // key, in the order they were read.
      const Scenario key{f.run, f.scenario->mw, f.scenario->event_type, f.scenario->fault_type};
      c.scenarios[key].push_back(std::move(grid));
    } else {
      auto sites = std::make_unique<SitesCollector>(f.name, options.measure);
      if (!read_one(f, *sites, tables, options, report)) continue;
      report.files_drawn.push_back(f.name + ": " + count_text(sites->sites, "site", "sites"));
      // There is room for one sites collector, so the last sites file read is the one kept.
      c.sites = std::move(sites);
    }
  }
  return c;
}

// Only the two exact spellings of the current folder are replaced; other paths appear as the user
// typed them.
std::string page_folder_name(const PlotOptions& options) {
  std::string folder = options.input.string();
  if (folder == "." || folder == "./") {
    // "." says nothing on a page that is looked at later: name the folder itself.
    folder = files::current_folder_name();
  }
  return folder;
}

std::string summary(const FigureWriter& writer, const PlotOptions& options, const RunReport& report,
                    const fs::path& out_dir, const std::vector<VerificationPair>* verification) {
  std::string text =
      "gmimp-plot: " + std::to_string(writer.figures) + " figures, " +
      (writer.tables > 0 ? std::to_string(writer.tables) + " tables of their numbers, "
                         : std::string()) +
      "index.html" + (options.csv ? ", " + std::string(csv_file_name) : std::string()) + " in " +
      out_dir.string();
  if (verification != nullptr && !verification->empty()) {
    text += "; verification tables";
    for (std::size_t k = 0; k < verification->size(); ++k) {
      std::string stem = (*verification)[k].mean.string();
      stem.resize(stem.size() - std::string_view("_MEAN.csv").size());
      text += (k > 0 ? ", " : " ") + stem;
    }
    text += " (_MEAN.csv and _TOTAL_STDDEV.csv each)";
  }
  if (!report.not_drawn.empty()) {
    text += "; " +
            count_text(static_cast<std::int64_t>(report.not_drawn.size()), "result file",
                       "result files") +
            " not drawn";
  }
  return text + "\n";
}

// The page's lists from the report; the figures' sections are added by the caller.
IndexPage page_of(const RunReport& report, const PlotOptions& options) {
  // Copies the report's lists as they stand, so whatever the page should name must be reported
  // before this call.
  IndexPage page;
  page.folder = page_folder_name(options);
  page.files_drawn = report.files_drawn;
  page.not_drawn = report.not_drawn;
  page.older = report.older;
  // compare is tested before all, so with both options the older files are described as compared.
  page.older_note = options.compare ? "compared below with the others, as --compare does"
                    : options.all   ? "drawn below, as --all asks"
                                    : "not drawn; gmimp-plot --all draws them";
  page.problems = report.problems;
  if (options.csv) page.csv_file = std::string(csv_file_name);
  return page;
}

// Says the error on `err` and returns its exit status.
int ended_by(const PlotError& error, std::FILE* err) {
  say(err, "gmimp-plot: " + error.message + "\n");
  return error.exit_status;
}

// The same, for a call that had begun to write: nothing of it is put in place.
int abandoned(const PlotError& error, std::FILE* err) {
  const int status = ended_by(error, err);
  say(err,
      "gmimp-plot: nothing was replaced or removed: the files of earlier calls are as they "
      "were\n");
  return status;
}

// The tables begun in the call's staged output; a refusal ends the call. (The verification
// tables are named from their rows, so they are checked when they are written.)
PlotProblem begin_tables(const PlotOptions& options, const fs::path& out_dir, StagedOutput& output,
                         Tables& tables) {
  if (options.csv) {
    tables.csv = std::make_unique<TidyCsv>(output, out_dir / csv_file_name, options.units);
    if (PlotProblem problem = tables.csv->problem()) return problem;
  }
  if (!options.verification.empty()) {
    tables.verification = std::make_unique<VerificationTables>(output, options.verification);
  }
  return std::nullopt;
}

}  // namespace

int run_plots(const PlotOptions& options, std::FILE* out, std::FILE* err) {
  RunReport report;
  report.err = err;
  ResultFolder found;
  if (const PlotProblem problem = find_result_files(options, found)) return ended_by(*problem, err);
  const std::vector<SurveyedFile> files = select_files(found, options);
  if (const PlotProblem problem = check_choices(files, options)) return ended_by(*problem, err);
  Tables tables;
  if (!options.verification.empty()) {
    std::vector<const SurveyedFile*> grid_files;
    for (const SurveyedFile& f : files) {
      if (to_draw(f, options) && f.scenario) grid_files.push_back(&f);
    }
    if (const PlotProblem problem =
            exact_magnitudes(grid_files, options.control, tables.magnitudes)) {
      return ended_by(*problem, err);
    }
  }
  const fs::path out_dir = output_folder(options, found.folder);
  // Every file is written under a temporary name and put in place at the end: until
  // then the files of earlier calls stay as they are.
  StagedOutput output;
  if (const PlotProblem problem = check_output(options, output, out_dir)) {
    return ended_by(*problem, err);
  }
  report_selection(files, options, report);

  if (const PlotProblem problem = begin_tables(options, out_dir, output, tables)) {
    return output.failure() ? abandoned(*problem, err) : ended_by(*problem, err);
  }
  Collected collected = read_files(files, options, tables, report);
  FigureWriter writer(out_dir, output, report);
  std::vector<IndexSection> sections = options.compare
                                           ? draw_comparison(collected, options, writer, report)
                                           : draw_all(collected, options, writer, report);
  if (tables.csv) tables.csv->close();
  if (tables.verification) {
    // Its files are named from what it holds, so another program's file at one of their
    // places is met only now: then nothing of the call is put in place.
    if (PlotProblem problem = tables.verification->close()) {
      if (problem->exit_status == exit_usage_error) {
        problem->message += ": choose another prefix with --verification";
        return abandoned(*problem, err);
      }
      if (!output.failure()) report.problem(problem->exit_status, problem->message);
    }
  }
  IndexPage page = page_of(report, options);
  page.sections = std::move(sections);
  FigureWriter(out_dir, output, report).write(std::string(index_file_name), index_html(page));
  if (output.failure()) return abandoned(*output.failure(), err);
  for (const std::string& problem : output.commit(out_dir)) {
    report.problem(exit_data_error, problem);
  }
  say(out, summary(writer, options, report, out_dir,
                   tables.verification ? &tables.verification->written() : nullptr));
  return report.status;
}

int plot_main(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err) {
  const CommandLine command = parse_command_line(args);
  // Usage errors are tested before the action, so a faulty command line that also asks for help
  // ends with the usage status.
  if (!command.usage_error.empty()) return ended_by({exit_usage_error, command.usage_error}, err);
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
}

}  // namespace gmimp::plot
