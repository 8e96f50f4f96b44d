/*
 * Turns the command line into the list of files to draw and checks the options against what those
 * files hold. find_result_files collects the paths, select_files surveys them and writes into
 * not_drawn why a file is left out, and check_choices and report_selection work from that result.
 * to_draw is the shared test, and it reads the run number and not_drawn, so its answer is final
 * only after select_files. A PlotProblem of std::nullopt means that the step went well.
 */
#include "plot/run_selection.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "plot/file_name.h"
#include "plot/label_period.h"
#include "plot/plot_error.h"
#include "plot/plot_files.h"
#include "plot/result_collectors.h"
#include "plot/svg_text.h"

namespace gmimp::plot {
namespace fs = std::filesystem;
namespace {

std::string label_list(const MeasureLabels& labels) {
  std::string text;
  for (std::size_t i = 0; i < labels.size(); ++i) text += (i > 0 ? ", " : "") + labels[i];
  return text;
}

// Every --periods period within the spectral periods of every file to draw.
PlotProblem check_periods(const std::vector<const MeasureLabels*>& labels,
                          const std::vector<double>& periods) {
  // Stops at the first file that cannot serve a period, so the range in the message is that of
  // this one file.
  for (const MeasureLabels* l : labels) {
    const SpectraContent content = spectra_content(*l);
    for (const double period : periods) {
      if (period_neighbours(content.periods, period)) continue;
      return PlotError{
          exit_usage_error,
          "--periods " + short_number(period, 6) + " s: " +
              (content.periods.empty() ? std::string("the files have no measure with a period")
                                       : "outside the spectral periods of the files, " +
                                             short_number(content.periods.front(), 6) + " to " +
                                             short_number(content.periods.back(), 6) + " s")};
    }
  }
  return std::nullopt;
}

}  // namespace

PlotProblem find_result_files(const PlotOptions& options, ResultFolder& found) {
  // Starts from an empty list, so nothing from an earlier use of `found` stays. The folder is the
  // input itself until the branch for a file replaces it.
  found = {options.input, {}};
  const files::Kind input_kind = files::kind_of(options.input);
  if (input_kind == files::Kind::regular) {
    // Files named on the command line keep their order and need not be called GMIMPs_*.dat; the
    // name is tested only for the entries of a folder.
    found.files.push_back(options.input);
    for (const fs::path& file : options.more_files) {
      if (files::kind_of(file) != files::Kind::regular) {
        return PlotError{exit_usage_error, "no result file \"" + file.string() + "\""};
      }
      found.files.push_back(file);
    }
    found.folder = options.input.parent_path();
    // A bare name such as "a.dat" has an empty parent path, which stands for the current folder.
    if (found.folder.empty()) found.folder = ".";
    return std::nullopt;
  }
  // From here on the input is not a regular file, so further files cannot go with it.
  if (!options.more_files.empty()) {
    // Built by appending: GCC 12 warns (-Wrestrict, wrongly) on a literal + a temporary.
    std::string message = "\"";
    message += options.input.string();
    message += "\" is not a result file: --compare takes one folder or several result files";
    return PlotError{exit_usage_error, std::move(message)};
  }
  if (input_kind != files::Kind::folder) {
    return PlotError{
        exit_usage_error,
        "no result folder \"" + options.input.string() +
            "\" (run gmimp first, or name the folder that holds its GMIMPs_*.dat files)"};
  }
  std::string error;
  for (const fs::path& entry : files::folder_entries(options.input, error)) {
    // The name is tested first, so the kind is looked up only for entries that could be results.
    if (is_result_file_name(entry.filename().string()) &&
        files::kind_of(entry) == files::Kind::regular) {
      found.files.push_back(entry);
    }
  }
  // Tested before the empty list, so that a failed listing is not told as a folder without
  // results, and a partial one is not used.
  if (!error.empty()) {
    return PlotError{exit_data_error,
                     "cannot list the result folder \"" + options.input.string() + "\": " + error};
  }
  if (found.files.empty()) {
    return PlotError{exit_data_error,
                     "no gmimp result files (GMIMPs_*.dat) in \"" + options.input.string() + "\""};
  }
  // Sorted so that the outcome does not depend on the order in which the folder was listed.
  std::sort(found.files.begin(), found.files.end());
  return std::nullopt;
}

// With --compare the run does not matter: grid files of every run pass and specific-sites files
// never do. Otherwise run 0 passes, and older runs need --all.
bool to_draw(const SurveyedFile& f, const PlotOptions& options) {
  if (!f.has_header || !f.not_drawn.empty()) return false;
  if (options.compare) return f.probe.header.kind == ResultKind::grid;
  return f.run == 0 || options.all;
}

// Surveys the files and marks the incomplete ones, and every specific-sites file after
// the first that is drawn.
std::vector<SurveyedFile> select_files(const ResultFolder& found, const PlotOptions& options) {
  std::vector<SurveyedFile> files = survey_files(found.files);
  // to_draw reads the run number and not_drawn, so both steps come before the loop. An incomplete
  // specific-sites file therefore does not count as the first, and the next whole one takes its
  // place.
  number_runs(files);
  mark_incomplete(files);
  // Points into `files`, which is valid because the loop neither adds nor removes elements.
  const SurveyedFile* first_sites = nullptr;
  for (SurveyedFile& f : files) {
    if (!to_draw(f, options) || f.probe.header.kind != ResultKind::sites) continue;
    if (first_sites == nullptr) {
      first_sites = &f;
    } else {
      // A filled not_drawn also makes to_draw false for this file from now on.
      f.not_drawn = f.name + ": a second specific-sites file; " + first_sites->name + " is drawn";
    }
  }
  return files;
}

// What --measure and --unit name must be among the labels of the files to draw.
PlotProblem check_choices(const std::vector<SurveyedFile>& files, const PlotOptions& options) {
  std::vector<const MeasureLabels*> labels;
  for (const SurveyedFile& f : files) {
    if (!to_draw(f, options)) continue;
    labels.push_back(&f.probe.header.labels);
    // Only the specific-sites file has to know the measure; grid files are not tested for it here.
    // A negative index means that no label fits.
    if (f.probe.header.kind == ResultKind::sites && !options.measure.empty() &&
        choose_measure(f.probe.header.labels, options.measure) < 0) {
      return PlotError{exit_usage_error,
                       "--measure \"" + options.measure + "\": no such measure in " + f.name +
                           " (its measures: " + label_list(f.probe.header.labels) + ")"};
    }
  }
  // With no file to draw there is nothing to check against, and labels.front() below needs at
  // least one entry.
  if (labels.empty()) return std::nullopt;
  if (PlotProblem problem = check_periods(labels, options.periods)) return problem;
  for (const UnitChoice& choice : options.units) {
    // One label in one file is enough for a --unit to count as used, so files may differ in their
    // measures.
    const bool applies = std::any_of(labels.begin(), labels.end(), [&](const MeasureLabels* l) {
      return std::any_of(l->begin(), l->end(), [&](const std::string& label) {
        return unit_choice_applies(choice, label);
      });
    });
    if (!applies) {
      return PlotError{exit_usage_error, "--unit \"" + choice.label + "=" + choice.unit +
                                             "\": no measure " + choice.label + " in the files (" +
                                             label_list(*labels.front()) + ")"};
    }
  }
  return std::nullopt;
}

// Lists, on the page and on standard error, what is not drawn and the older results.
void report_selection(const std::vector<SurveyedFile>& files, const PlotOptions& options,
                      RunReport& report) {
  // The newest time among the files of run 0 is the point from which the age of older files is
  // counted.
  fs::file_time_type newest = fs::file_time_type::min();
  for (const SurveyedFile& f : files) {
    if (f.has_header && f.run == 0) newest = std::max(newest, f.written);
  }
  int older_skipped = 0;
  for (const SurveyedFile& f : files) {
    if (options.compare && f.has_header && f.probe.header.kind == ResultKind::sites) {
      // exit_success leaves the status as it is. The `continue` means that such a file gets this
      // remark alone, even if it is also old or incomplete.
      report.problem(exit_success, f.name +
                                       " is not compared: --compare draws the scenarios "
                                       "of the distance-grid files");
      continue;
    }
    if (f.has_header && f.run > 0) {
      const auto age = std::chrono::duration_cast<std::chrono::seconds>(newest - f.written);
      report.older.push_back(f.name + ": written " + written_text(f.written) + ", " +
                             age_text(age) + " before the newest result file");
      // An old file that was not asked for is listed on the page but skips the line below, so a
      // damaged file of an older run does not raise the exit status.
      if (!options.all && !options.compare) {
        ++older_skipped;
        continue;
      }
    }
    if (!f.not_drawn.empty()) report.file_not_drawn(f.not_drawn);
  }
  // One summary line instead of one per file, sent with say() so that neither the problems nor the
  // status change.
  if (older_skipped > 0) {
    say(report.err,
        "gmimp-plot: " + count_text(older_skipped, "result file is", "result files are") +
            " from an older run and not drawn (--all draws them); index.html lists " +
            (older_skipped == 1 ? "it\n" : "them\n"));
  }
}

}  // namespace gmimp::plot
