#include "run/run_sequence.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inputs/control_file.h"
#include "inputs/input_warnings.h"
#include "model/control_values.h"
#include "model/prediction.h"
#include "model/site_survey.h"
#include "platform/console.h"
#include "platform/float_environment.h"
#include "platform/platform.h"
#include "results/grid_file.h"
#include "results/record_pipeline.h"
#include "results/side_by_side.h"
#include "results/sites_file.h"
#include "run/input_files.h"
#include "run/run_ending.h"

namespace gmimp {
namespace {

// "Ground-motion prediction model program package 1.0", in the GBK code page.
constexpr std::string_view title =
    "\xB5\xD8\xD5\xF0\xB6\xAF\xD4\xA4\xB2\xE2\xC4\xA3\xD0\xCD\xB3\xCC\xD0\xF2\xB0\xFC 1.0";

constexpr std::string_view banner_rule =
    "*****************************************************************************";

// The title, the folder output and the banner: nothing here can end the run.
void open_the_run() {
  console_line(title);
  platform::make_output_folder();
  console_line(banner_rule);
  console_line("THIS CODE WAS WRITTEN TO PROVIDE GMIMS MEDIAMS PREDICTED BY GMM OF WEST CHINA");
  console_line("CODED BY QUORBAL");
  console_line(banner_rule);
}

// Everything a run makes, from the phase that makes it to the end of the run.
struct RunState {
  const RunSettings& settings;
  RunFiles& files;
  Warnings warnings{};              // found by the phase that runs, printed when it has ended
  std::size_t strict_warnings = 0;  // of the phases before, those that fail a strict run
  CoefficientTable table{};
  RecordSource control_file{};    // the records of files.input while it holds the control file
  std::string control_path{};     // the control file's full path, for the notes
  ReadRemarks control_remarks{};  // its readers' warnings go to `warnings`
  ControlValues control{};
  std::vector<float> grid{};
  RunMode mode{};
  SiteList sites{};
  std::string site_code_note{};  // the note for the first site with an unknown code
};

Outcome load_table(RunState& run) {
  return load_coefficient_table(run.files.input, run.settings.array_memory_limit, run.table,
                                &run.warnings);
}

constexpr std::string_view control_mark_consequence =
    "it stands in record 1, which is skipped, and changes nothing";

Outcome read_controls(RunState& run) {
  const bool named = !run.settings.control_file.empty();
  const std::string_view path = named ? run.settings.control_file : control_file_path;
  // A control file named on the command line is never created.
  if (Outcome opened = open_input_file(run.files.input, path, !named); !opened.goes_on()) {
    return opened;
  }
  run.control_file = record_source(run.files.input);
  run.control_path = run.files.input.full_path;
  warn_byte_order_mark(run.control_file, control_mark_consequence, MarkEffect::none, run.warnings);
  run.control_remarks.warnings = &run.warnings;
  return read_control_values(run.control_file, run.control, &run.control_remarks);
}

Outcome make_grid(RunState& run) {
  if (Outcome reserved =
          reserve_array(run.grid, run.control.No_dis1, run.settings.array_memory_limit);
      !reserved.goes_on()) {
    return reserved;
  }
  distance_grid(run.control.Rrup_min, run.control.Rrup_max, run.grid);
  return Outcome::go_on();
}

// The site records after records 19 to 26, with what the run says about them: the
// warnings, and the note for a site whose code will stop the specific-sites file.
Outcome read_site_list(RunState& run) {
  // The arrays are reserved once records 19 to 26 have been read.
  if (Outcome reserved =
          reserve_array(run.sites, run.mode.n_specific_sites, run.settings.array_memory_limit);
      !reserved.goes_on()) {
    return reserved;
  }
  const RecordSource first_site = run.control_file;
  SiteListFindings found;
  Outcome read = read_site_records(run.control_file, run.sites, found, platform::available_cores(),
                                   site_chunk_bytes, &run.control_remarks);
  if (!read.goes_on()) return read;
  warn_sites_beyond_count(run.control_file, run.mode.n_specific_sites, run.warnings);
  const SiteSurvey& survey = found.survey;
  if (survey.outside_range > 0) run.warnings.push_back({outside_range_warning(run.sites, survey)});
  if (survey.first_unknown_code) {
    run.site_code_note = site_code_note(first_site, *survey.first_unknown_code, run.sites.size());
  }
  return Outcome::go_on();
}

// Records 16 onward, then the control file is closed.
Outcome read_sites(RunState& run) {
  if (Outcome read = read_mode(run.control_file, run.mode, &run.control_remarks); !read.goes_on()) {
    return read;
  }
  if (run.mode.specific_sites) {
    if (Outcome read = read_site_list(run); !read.goes_on()) return read;
  }
  run.control_file = {};
  return close_text_file(run.files.input);
}

// With --strict, a run that has warnings ends before its first result file.
Outcome refuse_warned_run(RunState& run) {
  if (!run.settings.strict || run.strict_warnings == 0) return Outcome::go_on();
  return Outcome::stop({}, strict_refusal_status)
      .with_note(strict_refusal_note(run.strict_warnings));
}

// A stop with a code message gets the note that names the code; other outcomes stay.
Outcome with_code_note(Outcome outcome, std::string note) {
  if (outcome.kind() != Outcome::Kind::stop || note.empty()) return outcome;
  return std::move(outcome).with_note(std::move(note));
}

// A result file must not be opened on a name that the file system takes for another
// name of an earlier file of the run: on Windows, which ignores case, the grid file of
// site class "ii" after the one of "II" would open that file and cut it. Such a name
// differs in case only, so it holds a code that matches no literal: the ending its codes
// give comes before the file is opened. The same bytes are the same file, written again
// as a run of its own would.
void refuse_name_of_earlier_file(std::vector<ResultFile>& results) {
  ResultFile& last = results.back();
  if (last.after_header.goes_on()) return;
  const bool taken = std::any_of(results.begin(), results.end() - 1, [&](const ResultFile& e) {
    return e.name != last.name && platform::same_file_name(e.name, last.name);
  });
  if (taken) last.before_naming = last.after_header;
}

// The result files: one per grid site class, then in specific-sites mode the sites
// file, written side by side.
Outcome write_results(RunState& run) {
  std::vector<ResultFile> results;
  for (std::size_t k = 0; k < run.control.grid_site_class.size(); ++k) {
    results.push_back(
        grid_result_file(run.table, run.control, run.grid, run.control.grid_site_class[k]));
    refuse_name_of_earlier_file(results);
  }
  if (run.mode.specific_sites) results.push_back(sites_result_file(run.table, run.sites));
  ResultsWritten written = write_result_files(run.files.result, results, record_workers());
  if (written.outcome.goes_on()) {
    run.grid = {};
    run.sites = {};
    return Outcome::go_on();
  }
  const std::size_t k = written.ended_at;
  std::string note = k < run.control.grid_site_class.size()
                         ? grid_code_note(run.control, k, run.control_path)
                         : run.site_code_note;
  return with_code_note(std::move(written.outcome), std::move(note));
}

// The road of one run after its opening lines: each phase takes what the phases before
// it made, and the first that does not go on ends the run.
using Phase = Outcome (*)(RunState&);
constexpr Phase road[] = {
    load_table,         // the coefficient table, counted and read
    read_controls,      // control records 1 to 15, with their range checks
    make_grid,          // the distance grid
    read_sites,         // the mode flag and the site list; the control file is closed
    refuse_warned_run,  // with --strict, the end of a run that has warnings
    write_results,      // one distance-grid result file per grid site class, then in
                        // specific-sites mode the specific-sites result file
};

}  // namespace

int run_program(const RunSettings& settings) {
  enter_program_float_environment();
  platform::refuse_writes_beyond_size_limit();
  open_the_run();
  RunFiles files;
  RunState run{.settings = settings, .files = files};
  Outcome outcome;
  for (const Phase phase : road) {
    outcome = phase(run);
    print_warnings(run.warnings);
    run.strict_warnings += count_failing_strict(run.warnings);
    run.warnings.clear();
    if (!outcome.goes_on()) break;
  }
  return end_run(outcome, files, settings.pause);
}

}  // namespace gmimp
