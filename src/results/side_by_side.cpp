#include "results/side_by_side.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "results/record_pipeline.h"

namespace gmimp {
namespace {

// Where a file of the side-by-side pass stands once the pass is over.
enum class Progress {
  complete,    // every record written
  stopped,     // a line that ends the run stopped it, after the records before that line
  unfinished,  // not begun, given up, or refused a write: to be written alone
};

Progress progress_of(const StreamEnd& end) {
  if (!end.finished) return Progress::unfinished;
  switch (end.outcome.kind()) {
    case Outcome::Kind::go_on:
      return Progress::complete;
    case Outcome::Kind::stop:
      return Progress::stopped;
    case Outcome::Kind::failure:
      break;
  }
  return Progress::unfinished;
}

// The files of the side-by-side pass, and whether this run touched each: made it, or
// wrote its header (which cuts an older file). A touched file after the one where the
// run ends is removed.
struct PassFiles {
  explicit PassFiles(std::size_t count) : files(count), touched(count, false) {}
  std::vector<TextFile> files;
  std::vector<bool> touched;
};

// Begins the files in order, each connected and its header written, up to the first
// that cannot be begun in this pass: one whose codes end the run, one that is a file
// begun already under another name (or the same), one that cannot be connected or
// written. Returns how many were begun. The one not begun is left unconnected.
std::size_t begin_files(std::span<const ResultFile> results, PassFiles& pass) {
  for (std::size_t k = 0; k < results.size(); ++k) {
    const ResultFile& result = results[k];
    if (!result.before_naming.goes_on() || !result.after_header.goes_on()) return k;
    TextFile& file = pass.files[k];
    const bool connected = open_result_file(file, result.name).goes_on();
    pass.touched[k] = file.created;
    if (!connected) return k;
    const bool begun_already = std::any_of(
        pass.files.begin(), pass.files.begin() + static_cast<std::ptrdiff_t>(k),
        [&](const TextFile& earlier) { return platform::same_file(earlier.handle, file.handle); });
    if (begun_already || !write_record(file, result.header).goes_on()) {
      release_without_writing(file);
      return k;
    }
    pass.touched[k] = true;
  }
  return results.size();
}

// The data records of the first `begun` files, side by side: how each ended, and none
// for the files not begun.
std::vector<StreamEnd> write_begun(std::span<const ResultFile> results, PassFiles& pass,
                                   std::size_t begun, unsigned workers) {
  std::vector<RecordStream> streams;
  for (std::size_t k = 0; k < begun; ++k) {
    streams.push_back({.file = &pass.files[k],
                       .line_count = results[k].line_count,
                       .record_length = results[k].record_length,
                       .make_block = &results[k].make_block});
  }
  std::vector<StreamEnd> ends = write_record_streams(streams, workers);
  ends.resize(results.size());
  return ends;
}

// The run ends at file `k`: every file after it is released, and those this run touched
// are removed.
ResultsWritten end_at(std::size_t k, Outcome outcome, PassFiles& pass) {
  for (std::size_t j = k + 1; j < pass.files.size(); ++j) {
    release_without_writing(pass.files[j]);
    if (pass.touched[j]) platform::remove_file(pass.files[j].path);
  }
  return {.outcome = std::move(outcome), .ended_at = k};
}

ResultsWritten write_one_after_another(TextFile& file, std::span<const ResultFile> results) {
  for (std::size_t k = 0; k < results.size(); ++k) {
    if (Outcome written = write_result_file(file, results[k]); !written.goes_on()) {
      return {.outcome = std::move(written), .ended_at = k};
    }
  }
  return {};
}

}  // namespace

ResultsWritten write_result_files(TextFile& file, std::span<const ResultFile> results,
                                  unsigned workers) {
#if defined(GMIMP_NO_THREADS)
  workers = 0;
#endif
  if (workers == 0 || results.size() < 2) return write_one_after_another(file, results);

  PassFiles pass(results.size());
  const std::size_t begun = begin_files(results, pass);
  std::vector<StreamEnd> ends = write_begun(results, pass, begun, workers);
  std::vector<Progress> progress(results.size());
  std::transform(ends.begin(), ends.end(), progress.begin(), progress_of);

  for (std::size_t k = 0; k < results.size(); ++k) {
    if (progress[k] != Progress::unfinished && close_text_file(pass.files[k]).goes_on()) {
      if (progress[k] == Progress::stopped) {
        return end_at(k, std::move(ends[k].outcome), pass);
      }
      continue;
    }
    // From here on the files are written alone. The later files this pass began give
    // back their room on disk first, to be written alone again in their turn.
    for (std::size_t j = k + 1; j < results.size(); ++j) {
      if (!pass.files[j].connected()) continue;
      (void)platform::cut_to_empty(pass.files[j].handle);
      release_without_writing(pass.files[j]);
      progress[j] = Progress::unfinished;
    }
    release_without_writing(pass.files[k]);
    if (Outcome written = write_result_file(file, results[k]); !written.goes_on()) {
      return end_at(k, std::move(written), pass);
    }
  }
  return {};
}

}  // namespace gmimp
