// Reading the site list, one statement per site, on several threads.
//
// The site records are cut into chunks at line ends. Each thread reads the statements
// that begin in its chunk, as if its chunk's first line began a statement. Then the
// chunks are taken in order: a chunk whose first statement really begins at its first
// line (the chunk before it ended exactly at the boundary) was read exactly as a reading
// front to back reads it; any other is read again from where the statements before it
// really end. So the result never depends on the number of threads.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "inputs/control_file.h"
#include "model/float_environment.h"
#include "model/site_survey.h"
#include "textio/number_token.h"

namespace gmimp {
namespace {

// The record of the first site.
constexpr std::size_t first_site_record = 27;

// A site record as read.
struct SiteTexts {
  float Mw = 0.0f;
  float Rrup = 0.0f;
  Code fault_type;
  Code event_type;
  Code site_class;
};

// One site statement from the read position; `what` names it for a failure's note.
Outcome read_site_texts(RecordSource& file, SiteTexts& site, const StatementWhat& what) {
  static constexpr std::string_view names[site_record_values] = {"Mw", "fault type", "event type",
                                                                 "site class", "Rrup"};
  const ReadItem items[site_record_values] = {real_item(site.Mw), text_item(site.fault_type),
                                              text_item(site.event_type),
                                              text_item(site.site_class), real_item(site.Rrup)};
  return free_form_read(file, items, {.record = what.record, .items = names});
}

// A site statement whose record is plain (read_plain_words), read without the general
// reading: its words converted as that reading converts them, the codes matched as the
// texts it would make of them. False, with the read position kept, for any other.
bool read_plain_site(RecordSource& file, Site& site) {
  const std::size_t statement = file.read_position;
  std::array<std::string_view, site_record_values> words;
  if (!read_plain_words(file, words)) return false;
  const RealReading Mw = read_real_token(words[0]);
  const RealReading Rrup = read_real_token(words[4]);
  if (Mw.status != 0 || Rrup.status != 0) {
    file.read_position = statement;  // the general reading reports the failure
    return false;
  }
  site.Mw = Mw.value;
  site.Rrup = Rrup.value;
  site.codes = code_lines(words[2], words[1], words[3]);
  return true;
}

// One site statement by the general reading.
Outcome read_site(RecordSource& file, Site& site, const StatementWhat& what = {}) {
  SiteTexts texts;
  Outcome read = read_site_texts(file, texts, what);
  site = {.Mw = texts.Mw,
          .Rrup = texts.Rrup,
          .codes = code_lines(texts.event_type, texts.fault_type, texts.site_class)};
  return read;
}

// How a note names site `index` (from 0) of `count`: "site 3 of 5, record 29".
std::string site_name(std::size_t index, std::size_t count) {
  return "site " + integer_text(std::int64_t(index + 1)) + " of " +
         integer_text(std::int64_t(count)) + ", record " +
         integer_text(std::int64_t(first_site_record + index));
}

// The failure of the statement of site `index` that begins at `position`, read again
// with the site's name for its note.
Outcome site_failure(const RecordSource& file, std::size_t position, std::size_t index,
                     std::size_t count) {
  RecordSource again = file;
  again.read_position = position;
  Site ignored;
  const std::string name = site_name(index, count);
  return read_site(again, ignored, {.record = name});
}

// The statements that begin in [begin, boundary), at most `most` of them.
struct ChunkReading {
  std::size_t begin = 0;  // where its first statement was taken to begin
  std::size_t end = 0;    // where the statement after its last one begins
  std::vector<Site> sites;
  Outcome failure;            // of the statement after the sites read, when one failed
  std::size_t failed_at = 0;  // where that statement begins
  SiteSurvey survey;          // of `sites`
  bool holds_comma = false;   // whether bytes [begin, end) hold a comma
};

bool holds_comma(std::string_view bytes, std::size_t begin, std::size_t end) {
  return end > begin && std::memchr(bytes.data() + begin, ',', end - begin) != nullptr;
}

ChunkReading read_chunk(const RecordSource& file, std::size_t begin, std::size_t boundary,
                        std::size_t most) {
  ChunkReading chunk;
  chunk.begin = begin;
  RecordSource records = file;
  records.read_position = begin;
  // A site record takes some 20 bytes; reserving for a few more than that saves growing.
  chunk.sites.reserve(std::min(most, (boundary - std::min(begin, boundary)) / 16 + 16));
  while (records.read_position < boundary && chunk.sites.size() < most) {
    Site& site = chunk.sites.emplace_back();
    if (read_plain_site(records, site)) continue;
    const std::size_t statement = records.read_position;
    if (Outcome read = read_site(records, site); !read.goes_on()) {
      chunk.sites.pop_back();
      chunk.failure = std::move(read);
      chunk.failed_at = statement;
      break;
    }
  }
  chunk.end = records.read_position;
  // Surveyed here, on the thread that read the chunk, while its sites and bytes are in
  // its caches.
  chunk.survey = survey_sites(chunk.sites);
  chunk.holds_comma = holds_comma(file.bytes, begin, chunk.end);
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

Outcome read_site_records(RecordSource& file, SiteList& sites, SiteListFindings& found,
                          unsigned threads, std::size_t smallest_chunk) {
  found = {};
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
    add_survey(found.survey, count, chunk.survey);
    found.holds_comma = found.holds_comma || chunk.holds_comma;
    count += chunk.sites.size();
    file.read_position = chunk.end;
    if (!chunk.failure.goes_on()) return site_failure(file, chunk.failed_at, count, need);
  }
  // Sites that begin after the last record: the statement meets the end of the file.
  for (; count < need; ++count) {
    const std::string name = site_name(count, need);
    const std::size_t statement = file.read_position;
    Outcome read = read_site(file, sites[count], {.record = name});
    found.holds_comma = found.holds_comma || holds_comma(file.bytes, statement, file.read_position);
    if (!read.goes_on()) return read;
    add_survey(found.survey, count, survey_sites(std::span(sites).subspan(count, 1)));
  }
  return Outcome::go_on();
}

std::string site_code_note(RecordSource first_site, std::size_t index, std::size_t count) {
  SiteTexts site;
  for (std::size_t j = 0; j <= index; ++j) {
    if (!read_site_texts(first_site, site, {}).goes_on()) return {};
  }
  const std::optional<CodeKind> kind =
      first_unknown_code(code_lines(site.event_type, site.fault_type, site.site_class));
  if (!kind) return {};
  const Code& code = code_of_kind(*kind, site.event_type, site.fault_type, site.site_class);
  return unknown_code_note(site_name(index, count) + " of " + std::string(first_site.full_path),
                           "has", code_kind_name(*kind), code.trimmed(), allowed_literals(*kind));
}

}  // namespace gmimp
