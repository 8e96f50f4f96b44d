// The files one call of gmimp-plot writes, wherever they go (its output folder, the folder
// of a --verification prefix): each is written under a temporary name beside its place,
// ".NAME.gmimp-plot-part", and only when the whole call has been written are they renamed
// into place and the earlier output that this call did not replace removed. A call that
// is refused or fails before that, or is interrupted, leaves every earlier file as it
// was; an interrupted call leaves at most files of temporary names, which the next call
// that writes into the folder removes. Every writer of the program writes through here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plot/plot_error.h"

namespace gmimp::plot {

// The temporary name of a file to be written at `place`, and the test for such names.
std::filesystem::path staging_path(const std::filesystem::path& place);
bool is_staging_name(std::string_view name);

class StagedOutput;

// One file to be written under its temporary name, which is made (with its folder) at
// the first write, so that every place of a call is checked before anything is written.
// A failure to write is the call's failure (StagedOutput::failure); from then on nothing
// more is written.
class StagedFile {
 public:
  // False once anything failed.
  bool write(std::string_view bytes);
  // Drops what was written after the first `size` bytes and carries on at the new end.
  bool cut_back(std::uint64_t size);
  // Writes out and closes; the file is then ready to be put in place.
  bool close();
  std::uint64_t size() const { return written_; }

 private:
  friend class StagedOutput;
  enum class State { waiting, open, closed };
  bool fail(const char* what);

  State state_ = State::waiting;
  StagedOutput* output_ = nullptr;
  std::filesystem::path place_, temporary_;
  std::FILE* stream_ = nullptr;
  std::uint64_t written_ = 0;
};

class StagedOutput {
 public:
  StagedOutput() = default;
  // Without commit: every temporary file is removed, and every folder made that is empty.
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Whether `place` may be written, touching nothing: nothing is there, or a file that
  // gmimp-plot wrote (written_by_plot, or a regular file that begins with `own_opening`,
  // also when it is empty or cut short within it). Otherwise exit_usage_error, the
  // message saying it is left alone; or exit_data_error when its folder neither exists
  // nor can be made.
  PlotProblem check(const std::filesystem::path& place, std::string_view own_opening = {}) const;

  // Whether `folder` exists as a folder or can be made: exit_data_error when not.
  static PlotProblem check_folder(const std::filesystem::path& folder);

  // The file at `place`, checked as check() does; its first write makes its folder,
  // removes what an interrupted call left there and creates the temporary file. nullptr,
  // with the reason in `refusal`, when it may not be written, when the place is already
  // written in this call (exit_usage_error) or when the call's output has failed.
  StagedFile* open(const std::filesystem::path& place, PlotProblem& refusal,
                   std::string_view own_opening = {});

  // A whole file through open(), write() and close(); the refusal or failure when not.
  PlotProblem write(const std::filesystem::path& place, std::string_view content,
                    std::string_view own_opening = {});

  // The first failure to write (exit_data_error, naming the place and the reason); then
  // no more is written and commit puts nothing in place.
  const PlotProblem& failure() const { return failure_; }

  // Puts every file written in place, in the order they were opened, then removes from
  // `output_folder` the files that written_by_plot recognises and this call did not write.
  // Returns what could not be done (each a message naming the file; the earlier file of a
  // place that could not be replaced stays as it was).
  std::vector<std::string> commit(const std::filesystem::path& output_folder);

 private:
  friend class StagedFile;
  // Makes the folder and those above it that are missing (removed again without a
  // commit, when empty); a failure is the call's.
  PlotProblem make_folder(const std::filesystem::path& folder);
  bool create(StagedFile& file);
  void remember_failure(const std::string& message);
  void clear_interrupted(const std::filesystem::path& folder);

  std::vector<std::unique_ptr<StagedFile>> files_;
  std::vector<std::filesystem::path> made_folders_;     // in the order made
  std::vector<std::filesystem::path> cleared_folders_;  // of temporary files left behind
  PlotProblem failure_;
  bool committed_ = false;
};

}  // namespace gmimp::plot
