/*
 * Matches each surveyed grid file with a control file and hands back that file's Mw under the grid
 * file's path. exact_magnitudes drives the pass: it picks the control path, reads each distinct
 * path once into a local map, and has why_unknown weigh the read against the file's scenario. The
 * first reason found ends the pass as a usage error, so the caller's map may then already hold
 * entries for earlier files.
 */
#include "plot/run_magnitudes.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "inputs/control_file.h"
#include "plot/plot_files.h"
#include "plot/verification_layout.h"
#include "results/result_lines.h"
#include "textio/endings.h"
#include "textio/free_form.h"

namespace gmimp::plot {
namespace fs = std::filesystem;
namespace {

constexpr std::uint64_t first_block = std::uint64_t{1} << 20;

// A control file as read: its values, when it was written, or why it tells nothing.
struct ControlRead {
  ControlValues values;
  fs::file_time_type written{};
  std::string problem;  // empty: read
};

// A stop carries its own message; any other outcome is described from its failure number, unit and
// path. A note, when there is one, follows in brackets.
std::string outcome_text(const Outcome& outcome) {
  std::string text =
      outcome.kind() == Outcome::Kind::stop
          ? std::string(outcome.message())
          : "failure " + std::to_string(outcome.failure_number()) + ", " +
                failure_description(outcome.failure_number(), outcome.unit(), outcome.full_path());
  if (!outcome.note().empty()) text += " (" + outcome.note() + ")";
  return text;
}

ControlRead read_control(const fs::path& path) {
  ControlRead read;
  if (files::kind_of(path) != files::Kind::regular) {
    read.problem = "there is no control file " + path.string();
    return read;
  }
  read.written = files::written_at(path);
  // Records 1 to 15 stand at the start of a file that may hold millions of sites after
  // them: the first block first, the whole file only when they do not end within it.
  const std::uint64_t size = files::size_of(path);
  const std::string shown = path.string();
  Outcome outcome;
  // A 3 MiB file is tried with 1 MiB and then with 3 MiB. A 400-byte file gives 400 twice, and the
  // test on size ends the loop after the first try. Each try reads again from offset 0.
  for (const std::uint64_t block : {std::min(size, first_block), size}) {
    const std::string bytes = files::file_bytes(path, 0, block);
    RecordSource source{bytes, 0, input_unit, shown};
    outcome = read_control_values(source, read.values);
    // A failure within the first block may only mean that the records were cut off, so it counts
    // only once the whole file was read.
    if (outcome.goes_on() || block == size) break;
  }
  if (!outcome.goes_on()) {
    read.problem = path.string() + " gives no magnitude of a run: " + outcome_text(outcome);
  }
  return read;
}

std::string scenario_of(const ControlValues& v) {
  std::string text = "Mw " + grid_name_magnitude(v.Mw) + ", event type " +
                     std::string(v.event_type.trimmed()) + ", fault type " +
                     std::string(v.fault_type.trimmed()) + ", site classes";
  for (std::size_t k = 0; k < v.grid_site_class.size(); ++k) {
    text += (k > 0 ? ", " : " ") + std::string(v.grid_site_class[k].trimmed());
  }
  return text;
}

bool names_file_of(const ControlValues& v, const GridScenario& s) {
  // The magnitudes are compared as edited text, not as numbers, because the scenario holds the
  // text from the file's name.
  if (grid_name_magnitude(v.Mw) != s.mw || v.event_type.trimmed() != s.event_type ||
      v.fault_type.trimmed() != s.fault_type) {
    return false;
  }
  for (const Code& site_class : v.grid_site_class) {
    if (site_class.trimmed() == s.site_class) return true;
  }
  return false;
}

// Why the control file does not tell the file's magnitude; "" when it does.
std::string why_unknown(const SurveyedFile& f, const fs::path& path, const ControlRead& read) {
  // This goes first: after a failed read the values cannot be compared. The next test dereferences
  // the scenario, so the caller must have skipped files without one.
  if (!read.problem.empty()) return read.problem;
  if (!names_file_of(read.values, *f.scenario)) {
    return path.string() + " is the control file of another run (" + scenario_of(read.values) + ")";
  }
  // Equal times pass, so a control file and a grid file written within one tick of the clock still
  // match.
  if (read.written > f.written) {
    return path.string() + " was changed after the file was written, and may hold another Mw";
  }
  if (siteclass_byte(f.scenario->site_class) == 0) {
    return "its site class " + f.scenario->site_class + " is none of I, II, III";
  }
  return "";
}

}  // namespace

fs::path run_control_file(const fs::path& grid_file, const fs::path& control) {
  // A given control file serves all grid files, so it is read once and each file must match it.
  if (!control.empty()) return control;
  return files::folder_of(grid_file) / ".." / "input" / "Variables.ctl";
}

PlotProblem exact_magnitudes(const std::vector<const SurveyedFile*>& files, const fs::path& control,
                             std::map<fs::path, float>& magnitudes) {
  std::map<fs::path, ControlRead> controls;
  for (const SurveyedFile* f : files) {
    if (!f->scenario) continue;
    const fs::path path = run_control_file(f->path, control);
    auto at = controls.find(path);
    // A failed read is kept in the map too, with its problem.
    if (at == controls.end()) at = controls.emplace(path, read_control(path)).first;
    if (const std::string why = why_unknown(*f, path, at->second); !why.empty()) {
      return PlotError{exit_usage_error,
                       "--verification: the exact magnitude of " + f->name +
                           " is not known: " + why +
                           "; run gmimp again to write the files from their control "
                           "file, or name it with --control FILE"};
    }
    magnitudes[f->path] = at->second.values.Mw;
  }
  return std::nullopt;
}

}  // namespace gmimp::plot
