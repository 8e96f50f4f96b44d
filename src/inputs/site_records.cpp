// Reading the site list, one statement per site, on several threads.
//
// The site records are cut into chunks at line ends. Each thread reads the statements
// that begin in its chunk, as if its chunk's first line began a statement. Then the
// chunks are taken in order: a chunk whose first statement really begins at its first
// line (the chunk before it ended exactly at the boundary) was read exactly as a reading
// front to back reads it; any other is read again from where the statements before it
// really end. So the result never depends on the number of threads.
#include <algorithm>
#include <span>
#include <thread>
#include <vector>

#include "inputs/control_file.h"
#include "model/float_environment.h"

namespace gmimp {
namespace {

// One site statement from the read position.
Outcome read_site(RecordSource& file, Site& site) {
  float Mw = 0.0f;
  float Rrup = 0.0f;
  Code fault_type;
  Code event_type;
  Code site_class;
  const ReadItem items[] = {real_item(Mw), text_item(fault_type), text_item(event_type),
                            text_item(site_class), real_item(Rrup)};
  Outcome read = free_form_read(file, items);
  site = {.Mw = Mw, .Rrup = Rrup, .codes = code_lines(event_type, fault_type, site_class)};
  return read;
}

// The statements that begin in [begin, boundary), at most `most` of them.
struct ChunkReading {
  std::size_t begin = 0;  // where its first statement was taken to begin
  std::size_t end = 0;    // where the statement after its last one begins
  std::vector<Site> sites;
  Outcome failure;  // of the statement after the sites read, when one failed
};

ChunkReading read_chunk(const RecordSource& file, std::size_t begin, std::size_t boundary,
                        std::size_t most) {
  ChunkReading chunk;
  chunk.begin = begin;
  RecordSource records = file;
  records.read_position = begin;
  // A site record takes some 20 bytes; reserving for a few more than that saves growing.
  chunk.sites.reserve(std::min(most, (boundary - std::min(begin, boundary)) / 16 + 16));
  while (records.read_position < boundary && chunk.sites.size() < most) {
    Site site;
    Outcome read = read_site(records, site);
    if (!read.goes_on()) {
      chunk.failure = std::move(read);
      break;
    }
    chunk.sites.push_back(site);
  }
  chunk.end = records.read_position;
  return chunk;
}

// The chunk boundaries: `count` + 1 positions from `begin` to the end of the bytes, each
// inner one the start of a line.
std::vector<std::size_t> chunk_boundaries(std::string_view bytes, std::size_t begin,
                                          std::size_t count) {
  std::vector<std::size_t> boundaries{begin};
  const std::size_t step = (bytes.size() - begin) / count;
  for (std::size_t k = 1; k < count; ++k) {
    const std::size_t line_end = bytes.find('\n', std::max(boundaries.back(), begin + k * step));
    if (line_end == std::string_view::npos) break;
    boundaries.push_back(line_end + 1);
  }
  boundaries.push_back(bytes.size());
  return boundaries;
}

}  // namespace

Outcome read_site_records(RecordSource& file, SiteList& sites, unsigned threads,
                          std::size_t smallest_chunk) {
  // Every chunk is converted in the program's environment, the reading threads' and this
  // one's alike.
  const ScopedProgramFloatEnvironment as_the_readers_convert;
#if defined(GMIMP_NO_THREADS)
  threads = 1;  // one chunk, read on this thread as on one core
#endif
  const std::size_t need = sites.size();
  const std::size_t left = file.bytes.size() - std::min(file.read_position, file.bytes.size());
  const std::size_t chunk_count = std::clamp<std::size_t>(
      left / std::max<std::size_t>(smallest_chunk, 1), 1, std::max(threads, 1u));
  const std::vector<std::size_t> boundaries =
      chunk_boundaries(file.bytes, file.read_position, chunk_count);

  std::vector<ChunkReading> chunks(boundaries.size() - 1);
#if !defined(GMIMP_NO_THREADS)
  if (chunks.size() > 1) {
    std::vector<std::thread> readers;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
      readers.push_back(start_computing_thread(
          [&, k] { chunks[k] = read_chunk(file, boundaries[k], boundaries[k + 1], need); }));
    }
    for (std::thread& reader : readers) reader.join();
  }
#endif

  std::size_t count = 0;
  for (std::size_t k = 0; k < chunks.size() && count < need; ++k) {
    if (file.read_position >= boundaries[k + 1]) continue;  // a statement ran over it
    const std::size_t remaining = need - count;
    ChunkReading& chunk = chunks[k];
    // A chunk that read more sites than are still needed, or failed just after the last
    // one needed, went on where a reading front to back stops.
    const bool read_as_front_to_back =
        chunks.size() > 1 && chunk.begin == file.read_position &&
        (chunk.sites.size() < remaining ||
         (chunk.sites.size() == remaining && chunk.failure.goes_on()));
    if (!read_as_front_to_back) {
      chunk = read_chunk(file, file.read_position, boundaries[k + 1], remaining);
    }
    std::copy(chunk.sites.begin(), chunk.sites.end(), sites.begin() + std::ptrdiff_t(count));
    count += chunk.sites.size();
    file.read_position = chunk.end;
    if (!chunk.failure.goes_on()) return chunk.failure;
  }
  // Sites that begin after the last record: the statement meets the end of the file.
  for (; count < need; ++count) {
    if (Outcome read = read_site(file, sites[count]); !read.goes_on()) return read;
  }
  return Outcome::go_on();
}

}  // namespace gmimp
