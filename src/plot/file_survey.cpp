/*
 * Decides which result files to leave out from their headers, sizes and times, reading at most a
 * few distance fields beyond the header. survey_files fills one record per path, number_runs sorts
 * those with a header into runs, and mark_incomplete compares grid files within a run. number_runs
 * has to come before mark_incomplete: until then every record has run 0, and files of different
 * runs would be compared. A reason in not_drawn takes a file out of the later comparison, though
 * not out of the numbering of runs.
 */
#include "plot/file_survey.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <tuple>

#include "plot/plot_files.h"
#include "results/result_layout.h"

namespace gmimp::plot {
namespace fs = std::filesystem;
namespace {

// The number of data lines when the bytes after the header are whole records with the
// header's line end; -1 otherwise (the reader then judges every line).
std::int64_t data_lines_from_size(const SurveyedFile& f) {
  // The minimum keeps this unsigned difference at zero if the header is reported longer than the
  // file.
  const std::uint64_t data = f.size - std::min(f.size, f.probe.header_bytes);
  if (data == 0) return 0;
  if (f.probe.line_end_bytes == 0) return -1;
  // A record of 80 bytes with a two-byte line end takes 82: 820 data bytes are 10 lines, while 821
  // give -1.
  const std::uint64_t record = record_length(f.probe.header.kind) + f.probe.line_end_bytes;
  return data % record == 0 ? static_cast<std::int64_t>(data / record) : -1;
}

// Both early returns leave data_lines at -1. A grid file with an unusable name still has
// has_header set, so its time of writing counts when the runs are numbered.
void survey_header(SurveyedFile& f) {
  if (const ReadProblem problem = read_result_header(f.path, f.probe); !problem.ok()) {
    f.not_drawn = problem.text(f.name);
    return;
  }
  f.has_header = true;
  if (f.probe.header.kind == ResultKind::grid) {
    f.scenario = parse_grid_file_name(f.name);
    if (!f.scenario) {
      f.not_drawn = f.name +
                    ": a distance-grid result file, but its name does not tell the scenario "
                    "(GMIMPs_<Mw>-<event type>-<fault type>-<site class>.dat)";
    }
  }
  f.data_lines = data_lines_from_size(f);
}

// The text of the distance field of data line `index` (0 for the first), "" when it
// cannot be read.
std::string distance_text(const SurveyedFile& f, std::int64_t index) {
  // Records have a fixed length, so the offset of a line is computed without reading those before
  // it; the distance is the first field of its record.
  const std::uint64_t record = layout::grid_record_length + f.probe.line_end_bytes;
  const std::string text =
      files::file_bytes(f.path, f.probe.header_bytes + static_cast<std::uint64_t>(index) * record,
                        layout::value_width);
  return text.size() == layout::value_width ? text : "";
}

// True when the first and the last distance of `shorter` are those of `longer` at
// the same lines: the same grid, ended early.
bool repeats_first_distances(const SurveyedFile& shorter, const SurveyedFile& longer) {
  // Needs at least one line in `shorter` and no fewer in `longer`; mark_cut_short_grids checks
  // both. The fields are compared as text, so the same number written differently does not match.
  const std::int64_t last = shorter.data_lines - 1;
  const std::string first = distance_text(shorter, 0), end = distance_text(shorter, last);
  return !first.empty() && !end.empty() && first == distance_text(longer, 0) &&
         end == distance_text(longer, last);
}

void mark_cut_short_grids(std::vector<SurveyedFile*>& group) {
  // The group is never empty, since mark_incomplete creates each one by adding a file. Files that
  // tie for the longest are all kept, because only strictly shorter ones are examined.
  const auto longest = std::max_element(
      group.begin(), group.end(), [](auto* a, auto* b) { return a->data_lines < b->data_lines; });
  const SurveyedFile& full = **longest;
  for (SurveyedFile* f : group) {
    if (f->data_lines <= 0 || f->data_lines >= full.data_lines) continue;
    if (!repeats_first_distances(*f, full)) continue;
    f->not_drawn = f->name + ": cut short: its " + std::to_string(f->data_lines) +
                   " grid distances are the first of the " + std::to_string(full.data_lines) +
                   " of " + full.name + " of the same run";
  }
}

}  // namespace

std::vector<SurveyedFile> survey_files(const std::vector<fs::path>& paths) {
  std::vector<SurveyedFile> files;
  for (const fs::path& path : paths) {
    SurveyedFile& f = files.emplace_back();
    f.path = path;
    f.name = path.filename().string();
    f.written = files::written_at(path);
    f.size = files::size_of(path);
    survey_header(f);
  }
  return files;
}

void number_runs(std::vector<SurveyedFile>& files) {
  // Pointers are sorted instead of the records, so `files` keeps its order; it must not grow while
  // they are in use.
  std::vector<SurveyedFile*> by_time;
  for (SurveyedFile& f : files) {
    if (f.has_header) by_time.push_back(&f);
  }
  std::stable_sort(by_time.begin(), by_time.end(),
                   [](const auto* a, const auto* b) { return a->written > b->written; });
  int run = 0;
  fs::file_time_type run_newest = by_time.empty() ? fs::file_time_type{} : by_time[0]->written;
  for (SurveyedFile* f : by_time) {
    // The gap is measured from the newest file of the current run, not from the file before. Files
    // 0, 50 and 70 s older than the newest get runs 0, 0 and 1, although the last two are only 20
    // s apart.
    if (run_newest - f->written > run_gap) {
      ++run;
      run_newest = f->written;
    }
    f->run = run;
  }
}

void mark_incomplete(std::vector<SurveyedFile>& files) {
  // The key is the run, magnitude, event and fault type. The site class is left out on purpose, so
  // that files of different site classes, which share one grid, meet in one group.
  std::map<std::tuple<int, std::string, std::string, std::string>, std::vector<SurveyedFile*>>
      scenarios;
  for (SurveyedFile& f : files) {
    // A reason already given is kept, not overwritten.
    if (!f.has_header || !f.not_drawn.empty()) continue;
    if (f.data_lines == 0) {
      f.not_drawn = f.name +
                    ": holds its header line only, no data line (a run that stopped before "
                    "its first record leaves such a file)";
    } else if (f.scenario && f.data_lines > 0) {
      // A file with data_lines of -1 reaches neither branch and stays unmarked, as its length is
      // not known here.
      scenarios[{f.run, f.scenario->mw, f.scenario->event_type, f.scenario->fault_type}].push_back(
          &f);
    }
  }
  for (auto& [key, group] : scenarios) mark_cut_short_grids(group);
}

std::string written_text(fs::file_time_type written) {
  // The file clock may count from another epoch and in other units than the system clock, so both
  // are converted before to_time_t.
  const auto system = std::chrono::file_clock::to_sys(written);
  const std::time_t t = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, n);
}

// Divisions round down: 11100 s is 185 min, written "3 h 5 min". Days start at 48 hours, so "1
// days" cannot appear.
std::string age_text(std::chrono::seconds age) {
  const long long s = age.count();
  if (s < 120) return std::to_string(s) + " s";
  const long long minutes = s / 60, hours = minutes / 60;
  if (hours == 0) return std::to_string(minutes) + " min";
  if (hours >= 48) return std::to_string(hours / 24) + " days";
  std::string text = std::to_string(hours);
  text += " h";
  if (minutes % 60 != 0) {
    text += ' ';
    text += std::to_string(minutes % 60);
    text += " min";
  }
  return text;
}

}  // namespace gmimp::plot
