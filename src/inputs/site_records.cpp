// Reading the site list, one statement per site, on several threads.
//
// The site records are cut into chunks at line ends. Each thread reads the statements
// that begin in its chunk, as if its chunk's first line began a statement. Then the
// chunks are taken in order: a chunk whose first statement really begins at its first
// line (the chunk before it ended exactly at the boundary) was read exactly as a reading
// front to back reads it; any other is read again from where the statements before it
// really end. So the result never depends on the number of threads.
//
// The threads write their sites into the site list itself, each from the number of lines
// before its chunk on, which no statement before it can exceed: when the statements
// before took a line each, the sites are in place; otherwise they are moved down to it.
// The site list is the only memory the sites take.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>
#if !defined(GMIMP_NO_THREADS)
#include <atomic>
#include <functional>
#include <system_error>
#include <thread>
#endif

#include "inputs/control_file.h"
#include "inputs/input_warnings.h"
#include "inputs/record_shape.h"
#include "model/site_survey.h"
#include "platform/float_environment.h"
#include "textio/number_token.h"

namespace gmimp {
namespace {

// The record of the first site.
constexpr std::size_t first_site_record = 27;

// The chunks of a long site list: as many a thread.
constexpr unsigned chunks_per_thread = 4;

// A site record as read.
struct SiteTexts {
  float Mw = 0.0f;
  float Rrup = 0.0f;
  Code fault_type;
  Code event_type;
  Code site_class;
};

// The items of a site statement, and their names for the notes and warnings.
constexpr std::string_view site_item_names[site_record_values] = {"Mw", "fault type", "event type",
                                                                  "site class", "Rrup"};

struct SiteItems {
  explicit SiteItems(SiteTexts& site)
      : items{real_item(site.Mw), text_item(site.fault_type), text_item(site.event_type),
              text_item(site.site_class), real_item(site.Rrup)} {}
  ReadItem items[site_record_values];
};

// One site statement from the read position; `what` names it for a failure's note.
Outcome read_site_texts(RecordSource& file, SiteTexts& site, const StatementWhat& what,
                        StatementShape* shape = nullptr) {
  const SiteItems items(site);
  return free_form_read(file, items.items, {.record = what.record, .items = site_item_names},
                        shape);
}

// A site statement whose record is plain (read_plain_words), read without the general
// reading: its words converted as that reading converts them, the codes matched as the
// texts it would make of them, and the values its record holds after them. False, with
// the read position kept, for any other.
bool read_plain_site(RecordSource& file, Site& site, ShapeFinding& finding) {
  const std::size_t statement = file.read_position;
  std::array<std::string_view, site_record_values> words;
  std::string_view rest;
  if (!read_plain_words(file, words, &rest)) return false;
  const RealReading Mw = read_real_token(words[0]);
  const RealReading Rrup = read_real_token(words[4]);
  if (Mw.status != 0 || Rrup.status != 0) {
    file.read_position = statement;  // the general reading reports the failure
    return false;
  }
  site.Mw = Mw.value;
  site.Rrup = Rrup.value;
  site.codes = code_lines(words[2], words[1], words[3]);
  // A plain record holds no comma, so none of its numbers looks written with a decimal one.
  finding = {.leftover = rest.empty() ? Leftover{} : leftover_values(rest, LeftoverKind::number)};
  return true;
}

// One site statement by the general reading, with its shape.
Outcome read_site(RecordSource& file, Site& site, const StatementWhat& what,
                  ShapeFinding& finding) {
  SiteTexts texts;
  StatementShape shape;
  Outcome read = read_site_texts(file, texts, what, &shape);
  site = {.Mw = texts.Mw,
          .Rrup = texts.Rrup,
          .codes = code_lines(texts.event_type, texts.fault_type, texts.site_class)};
  finding = read.goes_on() ? find_shape(file.bytes, shape, site_record_values, LeftoverKind::number)
                           : ShapeFinding{};
  return read;
}

// How a warning names site `index` (from 0) of `count`: "site 3 of 5".
std::string site_of(std::size_t index, std::size_t count) {
  return "site " + integer_text(std::int64_t(index + 1)) + " of " +
         integer_text(std::int64_t(count));
}

// How a note names it: "site 3 of 5, record 29".
std::string site_name(std::size_t index, std::size_t count) {
  return site_of(index, count) + ", record " +
         integer_text(std::int64_t(first_site_record + index));
}

// A site statement to read again for a warning or a note: site `index` of `count`.
struct SiteStatement {
  SiteStatement(std::size_t index, std::size_t count) : items(texts), name(site_of(index, count)) {}
  CheckedRecord checked() const {
    return {.record = name, .items = items.items, .names = site_item_names};
  }
  SiteTexts texts;
  SiteItems items;
  std::string name;
};

// The failure of the statement of site `index` that begins at `position`, read again
// with the site's name for its note.
Outcome site_failure(const RecordSource& file, std::size_t position, std::size_t index,
                     std::size_t count) {
  RecordSource again = file;
  again.read_position = position;
  Site ignored;
  ShapeFinding finding;
  const std::string name = site_name(index, count);
  return read_site(again, ignored, {.record = name}, finding);
}

// The statements that begin in [begin, boundary), at most out.size() of them, their
// sites written to `out` from its start.
struct ChunkReading {
  std::size_t begin = 0;       // where its first statement was taken to begin
  std::size_t end = 0;         // where the statement after its last one begins
  std::size_t count = 0;       // the sites read
  Outcome failure;             // of the statement after the sites read, when one failed
  std::size_t failed_at = 0;   // where that statement begins
  SiteSurvey survey;           // of the sites read
  bool holds_comma = false;    // whether bytes [begin, end) hold a comma
  IrregularRecords irregular;  // of the sites read
};

bool holds_comma(std::string_view bytes, std::size_t begin, std::size_t end) {
  return end > begin && std::memchr(bytes.data() + begin, ',', end - begin) != nullptr;
}

ChunkReading read_chunk(const RecordSource& file, std::size_t begin, std::size_t boundary,
                        std::span<Site> out) {
  ChunkReading chunk;
  chunk.begin = begin;
  RecordSource records = file;
  records.read_position = begin;
  ShapeFinding finding;
  while (records.read_position < boundary && chunk.count < out.size()) {
    Site& site = out[chunk.count];
    const std::size_t statement = records.read_position;
    if (!read_plain_site(records, site, finding)) {
      if (Outcome read = read_site(records, site, {}, finding); !read.goes_on()) {
        chunk.failure = std::move(read);
        chunk.failed_at = statement;
        break;
      }
    }
    if (finding.irregular())
      chunk.irregular.add({.index = chunk.count, .begin = statement}, finding);
    ++chunk.count;
  }
  chunk.end = records.read_position;
  // Surveyed here, on the thread that read the chunk, while its sites and bytes are in
  // its caches.
  chunk.survey = survey_sites(out.first(chunk.count));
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

// The chunks as read, and where each one's sites were put in the site list: `places`
// holds one index for each chunk and one after the last.
struct ChunkPlaces {
  std::vector<ChunkReading> chunks;
  std::vector<std::size_t> places;
};

#if !defined(GMIMP_NO_THREADS)
// The lines that begin in bytes[begin, end), where `end` is the end of the bytes or the
// start of a line.
std::size_t lines_in(std::string_view bytes, std::size_t begin, std::size_t end) {
  std::size_t lines = 0;
  // memchr finds a line feed several times faster than a loop over the bytes.
  for (const char* at = bytes.data() + begin; at < bytes.data() + end; ++at, ++lines) {
    at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(bytes.data() + end - at)));
    if (at == nullptr) return lines + 1;  // the last line, without its line feed
  }
  return lines;
}

// Runs work(k) for every k below `count` on up to `threads` threads, this one among them,
// each taking the next k that none has taken: a thread that the system runs late takes
// fewer.
void share_chunks(std::size_t count, unsigned threads,
                  const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next = 0;
  const auto take = [&] {
    for (std::size_t k = next++; k < count; k = next++) work(k);
  };
  std::vector<std::thread> helpers;
  try {
    for (std::size_t t = 1; t < std::min<std::size_t>(threads, count); ++t) {
      helpers.push_back(start_computing_thread(take));
    }
  } catch (const std::system_error&) {
    // The system starts no more threads (a limit on processes): the others take it all.
  }
  take();
  for (std::thread& helper : helpers) helper.join();
}

// Every chunk read on one of `threads` threads. A statement begins at the start of a
// line, so the statements that begin in the chunks before chunk k are at most the lines
// that begin there, its place: the lines of the chunks are counted first, then each chunk
// is read into the site list from its place on, up to the place of the next chunk, a part
// of the list that no other chunk writes and that holds every site it can read. Where the
// statements before it are as many as those lines (one record each), its sites are then
// already where a reading front to back puts them. (The threads are joined after the
// counting rather than waiting for one another: on the development machine a waiting
// thread woke milliseconds late, and the reading took up to twice as long.)
ChunkPlaces read_chunks_in_place(const RecordSource& file,
                                 const std::vector<std::size_t>& boundaries, SiteList& sites,
                                 unsigned threads) {
  const std::size_t count = boundaries.size() - 1;
  ChunkPlaces read{.chunks = std::vector<ChunkReading>(count),
                   .places = std::vector<std::size_t>(count + 1)};
  std::vector<std::size_t> lines(count);
  share_chunks(count, threads, [&](std::size_t k) {
    lines[k] = lines_in(file.bytes, boundaries[k], boundaries[k + 1]);
  });
  for (std::size_t k = 0; k < count; ++k) read.places[k + 1] = read.places[k] + lines[k];
  share_chunks(count, threads, [&](std::size_t k) {
    const std::size_t first = std::min(read.places[k], sites.size());
    const std::size_t last = std::min(read.places[k + 1], sites.size());
    read.chunks[k] = read_chunk(file, boundaries[k], boundaries[k + 1],
                                std::span(sites).subspan(first, last - first));
  });
  return read;
}
#endif

// The sites and their findings, as one reading front to back reads them.
Outcome read_sites_in_chunks(RecordSource& file, SiteList& sites, SiteListFindings& found,
                             unsigned threads, std::size_t smallest_chunk) {
  // Every chunk is converted in the program's environment, the reading threads' and this
  // one's alike.
  const ScopedProgramFloatEnvironment as_the_readers_convert;
#if defined(GMIMP_NO_THREADS)
  threads = 1;  // one chunk, read on this thread as on one core
#endif
  const std::size_t need = sites.size();
  const std::size_t left = file.bytes.size() - std::min(file.read_position, file.bytes.size());
  // On several threads, a few chunks a thread, so that the threads that run share them out.
  const std::size_t most_chunks = threads > 1 ? std::size_t{chunks_per_thread} * threads : 1;
  const std::size_t chunk_count =
      std::clamp<std::size_t>(left / std::max<std::size_t>(smallest_chunk, 1), 1, most_chunks);
  const std::vector<std::size_t> boundaries =
      chunk_boundaries(file.bytes, file.read_position, chunk_count);

  // One chunk is read on this thread, in the loop below, from where the site list begins.
  ChunkPlaces read{.chunks = std::vector<ChunkReading>(1), .places = {0, need}};
#if !defined(GMIMP_NO_THREADS)
  if (boundaries.size() > 2) read = read_chunks_in_place(file, boundaries, sites, threads);
#endif

  std::size_t count = 0;
  for (std::size_t k = 0; k < read.chunks.size() && count < need; ++k) {
    if (file.read_position >= boundaries[k + 1]) continue;  // a statement ran over it
    const std::size_t remaining = need - count;
    ChunkReading& chunk = read.chunks[k];
    // A chunk that began where a reading front to back goes on, and ended at its boundary
    // or failed before the last site needed, or read exactly the sites still needed, read
    // what that reading reads; one that a statement before it ran into, or that stopped
    // at the end of its part of the list, is read again.
    const bool complete = chunk.end >= boundaries[k + 1] || !chunk.failure.goes_on();
    const bool read_as_front_to_back = read.chunks.size() > 1 &&
                                       chunk.begin == file.read_position &&
                                       ((chunk.count < remaining && complete) ||
                                        (chunk.count == remaining && chunk.failure.goes_on()));
    if (read_as_front_to_back) {
      // Down to its place, when the statements before it took more than one record each.
      const auto from = sites.begin() + std::ptrdiff_t(std::min(read.places[k], need));
      const auto to = sites.begin() + std::ptrdiff_t(count);
      if (from != to) std::copy(from, from + std::ptrdiff_t(chunk.count), to);
    } else {
      // Up to the next chunk's place: the statements read from here to its boundary fit
      // below it, and leave its sites as they are.
      const std::size_t last = std::min(read.places[k + 1], need);
      chunk = read_chunk(file, file.read_position, boundaries[k + 1],
                         std::span(sites).subspan(count, std::max(last, count) - count));
    }
    add_survey(found.survey, count, chunk.survey);
    found.holds_comma = found.holds_comma || chunk.holds_comma;
    found.irregular.add(chunk.irregular, count);
    count += chunk.count;
    file.read_position = chunk.end;
    if (!chunk.failure.goes_on()) return site_failure(file, chunk.failed_at, count, need);
  }
  // Sites that begin after the last record: the statement meets the end of the file.
  for (; count < need; ++count) {
    const std::string name = site_name(count, need);
    const std::size_t statement = file.read_position;
    ShapeFinding finding;
    Outcome read_after = read_site(file, sites[count], {.record = name}, finding);
    found.holds_comma = found.holds_comma || holds_comma(file.bytes, statement, file.read_position);
    if (!read_after.goes_on()) return read_after;
    add_survey(found.survey, count, survey_sites(std::span(sites).subspan(count, 1)));
    found.irregular.add({.index = count, .begin = statement}, finding);
  }
  return Outcome::go_on();
}

// The warnings of the site records read from `first_site` on: numbers that look written
// with a decimal comma, and irregular records.
void warn_site_records(const RecordSource& file, std::size_t first_site,
                       const SiteListFindings& found, std::size_t count, Warnings& warnings) {
  if (found.holds_comma) {
    warn_decimal_commas(file, first_site, file.read_position, site_record_values, "a site record",
                        warnings);
  }
  std::optional<SiteStatement> statement;
  warn_irregular_records(
      file, found.irregular,
      [&](std::size_t index) {
        statement.emplace(index, count);
        return statement->checked();
      },
      warnings);
}

}  // namespace

Outcome read_site_records(RecordSource& file, SiteList& sites, SiteListFindings& found,
                          unsigned threads, std::size_t smallest_chunk, ReadRemarks* remarks) {
  found = {};
  const std::size_t first_site = file.read_position;
  Outcome read = read_sites_in_chunks(file, sites, found, threads, smallest_chunk);
  if (remarks == nullptr) return read;
  if (remarks->warnings != nullptr) {
    warn_site_records(file, first_site, found, sites.size(), *remarks->warnings);
  }
  if (remarks->first_irregular.empty() && found.irregular.first) {
    const SiteStatement statement(found.irregular.first->index, sites.size());
    remarks->first_irregular =
        irregular_record(file, found.irregular.first->begin, statement.checked());
  }
  return with_earlier_irregular(std::move(read), remarks->first_irregular);
}

namespace {

// Where the statement at the read position of `lines` begins when it is one site record
// whose five values all stand on one line, the read position then after it; nullopt,
// with the read position anywhere, for any other statement.
std::optional<std::size_t> one_line_site(RecordSource& lines) {
  const std::size_t statement = lines.read_position;
  Site site;
  ShapeFinding finding;
  if (read_plain_site(lines, site, finding)) return statement;
  SiteTexts texts;
  StatementShape shape;
  const bool one_line = read_site_texts(lines, texts, {}, &shape).goes_on() &&
                        shape.values_in_first_record == site_record_values;
  if (!one_line) return std::nullopt;
  return shape.first_value;
}

}  // namespace

void warn_sites_beyond_count(const RecordSource& file, std::int32_t n_specific_sites,
                             Warnings& warnings) {
  RecordSource lines = file;
  std::size_t count = 0;
  std::size_t first = 0;  // where the first and the last of them begin
  std::size_t last = 0;
  while (const std::optional<std::size_t> begins = one_line_site(lines)) {
    if (count++ == 0) first = *begins;
    last = *begins;
  }
  if (count == 0) return;
  const std::int64_t first_line = line_number(file.bytes, first);
  const std::int64_t last_line =
      first_line + std::count(file.bytes.begin() + std::ptrdiff_t(first),
                              file.bytes.begin() + std::ptrdiff_t(last), '\n');
  warnings.push_back(
      {sites_beyond_count_warning(file.full_path, n_specific_sites, count, first_line, last_line)});
}

void warn_captions_like_sites(const RecordSource& first_caption, int first_record, int count,
                              Warnings& warnings) {
  RecordSource captions = first_caption;
  std::size_t like_sites = 0;
  std::int64_t first_line = 0;
  int first_like = 0;
  for (int k = 0; k < count; ++k) {
    const std::size_t begin = captions.read_position;
    const std::int64_t line = line_number(captions.bytes, begin);
    RecordSource lines = captions;
    const std::optional<std::size_t> site = one_line_site(lines);
    if (site && line_number(captions.bytes, *site) == line && like_sites++ == 0) {
      first_line = line;
      first_like = first_record + k;
    }
    if (!free_form_read(captions, {}).goes_on()) break;
  }
  if (like_sites == 0) return;
  warnings.push_back(
      {captions_like_sites_warning(first_caption.full_path, first_line, first_like, like_sites)});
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
