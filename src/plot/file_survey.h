// Which result files of a folder are drawn, decided before any is read whole: each
// file's header, size and time of writing; the run it comes from (a file written more
// than a minute before the newest result file of its folder is from an older run);
// and the files that hold no data line or were cut short.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plot/file_name.h"
#include "results/result_reading.h"

namespace gmimp::plot {

// Files written more than this before the newest file are from an earlier run.
inline constexpr std::chrono::seconds run_gap{60};

struct SurveyedFile {
  std::filesystem::path path;
  std::string name;
  std::filesystem::file_time_type written{};
  std::uint64_t size = 0;
  bool has_header = false;               // false: `not_drawn` says why
  HeaderProbe probe;                     // when has_header
  std::optional<GridScenario> scenario;  // of a distance-grid file, from its name
  std::int64_t data_lines = -1;          // from the size; -1 when the size does not tell
  int run = 0;                           // 0: the newest run, 1: the one before, ...
  std::string not_drawn;                 // why the file is not drawn; empty when it is
};

// Looks at every file: its size and time of writing, and its header. A file without
// the header of a result file, or a distance-grid file whose name does not tell its
// scenario, gets its reason in `not_drawn`.
std::vector<SurveyedFile> survey_files(const std::vector<std::filesystem::path>& paths);

// Numbers the runs of the files with a header, newest first: run 0 holds the files
// written at most run_gap before the newest; the next older file opens run 1, and so on.
void number_runs(std::vector<SurveyedFile>& files);

// Marks, in `not_drawn`, the files that hold their header line only, and the grid files
// cut short: fewer data lines than another grid file of the same scenario and run
// whose first distances they repeat (the three files of a run share one grid).
void mark_incomplete(std::vector<SurveyedFile>& files);

// The time of writing as local date and time, "2026-12-22 06:08:13".
std::string written_text(std::filesystem::file_time_type written);

// A duration for people: "45 s", "12 min", "3 h 5 min", "4 days".
std::string age_text(std::chrono::seconds age);

}  // namespace gmimp::plot
