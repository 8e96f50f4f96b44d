/*
 * Writes output files under temporary names beside their places and renames them into place on
 * commit. StagedOutput owns the files and the list of folders it made; a StagedFile goes from
 * waiting to open at its first write, or at its close, and then to closed. The first failure is
 * remembered in the shared failure_, after which writes and closes on every file are refused.
 * Without a commit, the destructor removes the temporary files and the new folders.
 */
#include "plot/staged_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "plot/output_files.h"
#include "plot/plot_files.h"

namespace gmimp::plot {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view staging_suffix = ".gmimp-plot-part";

// Built by appending: GCC 12 warns (-Wrestrict, wrongly) on a literal + a temporary.
std::string quoted(const fs::path& path) {
  std::string text = "\"";
  text += path.string();
  text += '"';
  return text;
}

}  // namespace

// Stays in the folder of the final place, so that commit needs no more than a rename within one
// folder. For out/a.svg it gives out/.a.svg.gmimp-plot-part.
fs::path staging_path(const fs::path& place) {
  std::string name = ".";
  name += place.filename().string();
  name += staging_suffix;
  return place.parent_path() / name;
}

bool is_staging_name(std::string_view name) {
  // The suffix itself begins with a dot, so the length test is what demands at least one character
  // between the leading dot and the suffix.
  return name.size() > staging_suffix.size() + 1 && name.starts_with('.') &&
         name.ends_with(staging_suffix);
}

bool StagedFile::write(std::string_view bytes) {
  if (output_->failure_ || state_ == State::closed) return false;
  // The temporary file is made on the first write, so a file that was merely opened has not yet
  // touched the disk.
  if (state_ == State::waiting && !output_->create(*this)) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
    return fail("cannot write");
  }
  written_ += bytes.size();
  return true;
}

// Shortens the file to size bytes and leaves it open for more. A size at or beyond what was
// written changes nothing, so this does not lengthen a file.
bool StagedFile::cut_back(std::uint64_t size) {
  if (output_->failure_ || state_ == State::closed) return false;
  if (size >= written_) return true;
  std::FILE* stream = stream_;
  // Cleared before fclose, which ends the stream even when it reports an error; otherwise fail
  // would close it a second time.
  stream_ = nullptr;
  if (std::fclose(stream) != 0) return fail("cannot write");
  if (std::string error; !files::cut_file(temporary_, size, error)) {
    output_->remember_failure(place_.string() + ": cannot cut back: " + error);
    return false;
  }
  // Append mode continues at the new end, whereas "wb" would empty the file.
  stream_ = files::open_file(temporary_, "ab");
  if (stream_ == nullptr) return fail("cannot reopen");
  written_ = size;
  return true;
}

bool StagedFile::close() {
  if (output_->failure_) return false;
  if (state_ == State::waiting && !output_->create(*this)) return false;  // an empty file
  // Closing twice is allowed: commit closes each file again, whether or not its writer has done
  // so.
  if (state_ == State::closed) return true;
  state_ = State::closed;
  std::FILE* stream = stream_;
  stream_ = nullptr;
  if (std::fclose(stream) != 0) return fail("cannot write");
  return true;
}

bool StagedFile::fail(const char* what) {
  // The reason is copied first, since fclose may change errno.
  const std::string reason = std::strerror(errno);
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  output_->remember_failure(place_.string() + ": " + what + ": " + reason);
  return false;
}

StagedOutput::~StagedOutput() {
  std::string ignored;
  // Streams are closed before their files are removed. A waiting file has no temporary file of its
  // own, so nothing is removed for it.
  for (const auto& file : files_) {
    if (file->stream_ != nullptr) std::fclose(file->stream_);
    if (!committed_ && file->state_ != StagedFile::State::waiting) {
      files::remove_file(file->temporary_, ignored);
    }
  }
  if (committed_) return;
  // Goes backwards because the list holds outer folders before inner ones: a folder can be empty
  // only once those inside it are gone.
  for (auto folder = made_folders_.rbegin(); folder != made_folders_.rend(); ++folder) {
    files::remove_empty_folder(*folder, ignored);
  }
}

PlotProblem StagedOutput::check_folder(const fs::path& folder) {
  // The nearest folder above that exists must be a folder: what is missing below it is made.
  for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
    const files::Kind kind = files::kind_of(at);
    if (kind == files::Kind::folder) return std::nullopt;
    if (kind != files::Kind::none) {
      return PlotError{exit_data_error, "cannot create the folder " + quoted(folder) + ": " +
                                            quoted(at) + " is not a folder"};
    }
    // A root is its own parent, so without this the loop would not end if the root were not found.
    if (at == at.parent_path()) break;
  }
  return std::nullopt;
}

// Decides whether a place may be written, without changing anything on disk. A free place passes;
// an existing regular file passes if gmimp-plot wrote it or if it begins with own_opening, when
// that is given. Folders, links and special files are refused.
PlotProblem StagedOutput::check(const fs::path& place, std::string_view own_opening) const {
  if (PlotProblem problem = check_folder(files::folder_of(place))) return problem;
  const files::Kind kind = files::own_kind_of(place);
  if (kind == files::Kind::none) return std::nullopt;
  if (kind == files::Kind::regular &&
      (written_by_plot(place) || (!own_opening.empty() && begins_as(place, own_opening)))) {
    return std::nullopt;
  }
  return PlotError{exit_usage_error,
                   place.string() +
                       (kind == files::Kind::folder  ? " is a folder"
                        : kind == files::Kind::other ? " is a link or a special file"
                                                     : " was not written by gmimp-plot") +
                       " and is left alone"};
}

PlotProblem StagedOutput::make_folder(const fs::path& folder) {
  if (failure_) return failure_;
  if (files::kind_of(folder) == files::Kind::folder) return std::nullopt;
  if (PlotProblem problem = check_folder(folder)) {
    remember_failure(problem->message);
    return failure_;
  }
  // Listed before anything is made, because afterwards new folders could not be told from old
  // ones.
  std::vector<fs::path> missing;  // the deepest first
  for (fs::path at = folder; !at.empty() && files::kind_of(at) == files::Kind::none;
       at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  std::string error;
  const bool made = files::make_folders(folder, error);
  // Recorded even when making them failed, so that the destructor can clear a half-made chain.
  // With a in place, a/b/c lists a/b/c and a/b, and is stored as a/b, a/b/c.
  made_folders_.insert(made_folders_.end(), missing.rbegin(), missing.rend());
  if (!made || files::kind_of(folder) != files::Kind::folder) {
    remember_failure("cannot create the folder " + quoted(folder) + ": " +
                     (error.empty() ? std::string("not a folder") : error));
    return failure_;
  }
  return std::nullopt;
}

void StagedOutput::clear_interrupted(const fs::path& folder) {
  // Each folder is cleared once per call, under its normal form, so out and out/. count as one.
  const fs::path key = folder.lexically_normal();
  if (std::find(cleared_folders_.begin(), cleared_folders_.end(), key) != cleared_folders_.end()) {
    return;
  }
  cleared_folders_.push_back(key);
  // Never one this call has made, should the folder be spelt otherwise than before.
  std::set<std::string> own;
  for (const auto& file : files_) {
    if (file->state_ != StagedFile::State::waiting)
      own.insert(file->temporary_.filename().string());
  }
  std::string error;
  for (const fs::path& entry : files::folder_entries(folder, error)) {
    const std::string name = entry.filename().string();
    // Removes regular files with a staging name; a folder or a link of such a name stays.
    if (is_staging_name(name) && own.count(name) == 0 &&
        files::own_kind_of(entry) == files::Kind::regular) {
      files::remove_file(entry, error);
    }
  }
}

// Registers a file and checks its place, but creates nothing yet. The returned pointer stays valid
// as more files are opened, because files_ holds each one through a unique_ptr and keeps
// ownership. On null, refusal says why.
StagedFile* StagedOutput::open(const fs::path& place, PlotProblem& refusal,
                               std::string_view own_opening) {
  refusal = failure_;
  if (refusal) return nullptr;
  const fs::path normal = place.lexically_normal();
  for (const auto& file : files_) {
    // The normal forms are compared, so out/./a.svg and out/a.svg count as the same place.
    if (file->place_.lexically_normal() == normal) {
      refusal = PlotError{exit_usage_error, place.string() + " would be written twice"};
      return nullptr;
    }
  }
  refusal = check(place, own_opening);
  if (refusal) return nullptr;
  auto file = std::make_unique<StagedFile>();
  file->output_ = this;
  file->place_ = place;
  file->temporary_ = staging_path(place);
  files_.push_back(std::move(file));
  return files_.back().get();
}

bool StagedOutput::create(StagedFile& file) {
  const fs::path folder = files::folder_of(file.place_);
  if (make_folder(folder)) return false;
  // Leftovers are cleared before the test below, so one from an interrupted call does not block
  // the new file. What is still there then is reported instead of overwritten.
  clear_interrupted(folder);
  if (files::own_kind_of(file.temporary_) != files::Kind::none) {
    remember_failure(file.place_.string() + ": cannot create: " + file.temporary_.string() +
                     " is in the way");
    return false;
  }
  file.stream_ = files::open_file(file.temporary_, "wb");
  if (file.stream_ == nullptr) {
    remember_failure(file.place_.string() + ": cannot create: " + std::strerror(errno));
    return false;
  }
  file.state_ = StagedFile::State::open;
  return true;
}

PlotProblem StagedOutput::write(const fs::path& place, std::string_view content,
                                std::string_view own_opening) {
  PlotProblem refusal;
  StagedFile* file = open(place, refusal, own_opening);
  if (file == nullptr) return refusal;
  if (!file->write(content) || !file->close()) return failure_;
  return std::nullopt;
}

void StagedOutput::remember_failure(const std::string& message) {
  // The first failure is kept, because the ones after it may be mere consequences.
  if (!failure_) failure_ = PlotError{exit_data_error, message};
}

std::vector<std::string> StagedOutput::commit(const fs::path& output_folder) {
  // After an earlier failure nothing is renamed, and the destructor still clears up, since
  // committed_ stays false.
  if (failure_) return {failure_->message};
  std::vector<std::string> problems;
  std::set<std::string> written_names;
  std::string error;
  for (const auto& file : files_) {
    // Closing also creates a file that was opened but not written, so it ends up in place as an
    // empty file.
    if (!file->close()) {
      problems.push_back(failure_->message);
      break;
    }
    // Kept as well when it cannot be replaced: the earlier file then stays.
    written_names.insert(file->place_.filename().string());
    if (!files::rename_file(file->temporary_, file->place_, error)) {
      problems.push_back(file->place_.string() + ": cannot be replaced: " + error +
                         " (the earlier file is kept)");
      files::remove_file(file->temporary_, error);
    }
  }
  // From here on the destructor leaves the new folders alone, as they now hold the output.
  committed_ = true;
  for (const auto& file : files_) {
    // For a renamed file nothing is left under this name; this clears the temporary files that the
    // loop did not reach after a failed close.
    if (file->state_ != StagedFile::State::waiting) files::remove_file(file->temporary_, error);
  }
  remove_earlier_output(output_folder, written_names, problems);
  return problems;
}

}  // namespace gmimp::plot
