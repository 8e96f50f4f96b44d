// Arbitrary bytes through the free-form reader, the record counter, the coefficient
// table reader and the control file reader, all on records in memory. Every input must
// end in values, a message or a failure: never a crash, a hang or a read out of bounds.
//
// The site list is also read statement by statement, and each statement of the direct
// pass that the shorter road of plain records takes must read as the statement reads.
//
// Input: the control file, optionally followed by "####" and a coefficient table (without
// one, a valid table of zeros is used so that the control file is always reached). The
// first byte also picks the item list of a direct statement pass.
//
// For example, from the build folder of the fuzz preset:
//   fuzz/reader_fuzz -close_fd_mask=3 -dict=../../fuzz/reader_fuzz.dict NEW_CORPUS
//       ../../fuzz/corpus/reader_fuzz
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "inputs/coefficient_table_reader.h"
#include "inputs/control_file.h"
#include "textio/endings.h"
#include "textio/free_form.h"

namespace gmimp {
namespace {

using fuzzing::require;

// The largest site list the fuzzer reserves: a count in the millions only measures the
// machine.
constexpr std::int32_t largest_site_list = 10000;

std::string zero_table() {
  std::string table;
  for (int i = 1; i <= 23; ++i) table += " IM" + std::to_string(i);
  table += '\n';
  for (int k = 1; k <= 21; ++k) {
    table += 'c' + std::to_string(k);
    for (int i = 1; i <= 23; ++i) table += " 0.0";
    table += '\n';
  }
  return table;
}

// Statements on the bytes until the end, with one item list.
void statement_pass(std::string_view bytes, unsigned char choice) {
  std::int32_t integer = 0;
  float real = 0.0f;
  Code text;
  FixedText<1> letter;
  std::array<Code, 23> labels;
  std::array<float, 23> row{};
  std::vector<ReadItem> items;
  switch (choice % 6) {
    case 0:
      break;
    case 1:
      items = {real_item(real)};
      break;
    case 2:
      items = {integer_item(integer), text_item(letter)};
      break;
    case 3:
      items = {real_item(real), real_item(real), integer_item(integer)};
      break;
    case 4:
      for (Code& label : labels) items.push_back(text_item(label));
      break;
    case 5:
      items.push_back(text_item(text));
      for (float& value : row) items.push_back(real_item(value));
      break;
  }
  RecordSource file;
  file.bytes = bytes;
  std::vector<std::string_view> words(items.size());
  while (!at_end_of_file(file)) {
    const std::size_t before = file.read_position;
    RecordSource plain = file;
    const bool is_plain = read_plain_words(plain, words);
    const int status = free_form_read_status(file, items);
    // The shorter road takes only statements that succeed or fail at a word that does
    // not convert, and goes on where the statement goes on.
    require(!is_plain || status >= 0);
    require(!is_plain || status != 0 || plain.read_position == file.read_position);
    require(is_plain || plain.read_position == before);
    require(status == 0 || status == -1 || status == failure_syntax ||
            status == failure_conversion);
    require(file.read_position <= bytes.size());
    if (status != 0) break;
    require(file.read_position > before);  // a statement consumes at least one record
  }

  const std::int32_t count = count_records(file);
  require(count >= 0 && static_cast<std::size_t>(count) <= bytes.size());
  require(file.read_position == 0);
}

// Whether statements of the free-form reader, one a site into fresh variables, give the
// sites and the ending that the reading of the site list gave (`sites`, `read`).
bool read_by_statements(RecordSource file, const SiteList& sites, const Outcome& read) {
  for (const Site& site : sites) {
    float Mw = 0.0f;
    float Rrup = 0.0f;
    Code fault_type;
    Code event_type;
    Code site_class;
    const ReadItem items[] = {real_item(Mw), text_item(fault_type), text_item(event_type),
                              text_item(site_class), real_item(Rrup)};
    const Outcome statement = free_form_read(file, items);
    if (!statement.goes_on()) return statement.failure_number() == read.failure_number();
    if (std::bit_cast<std::uint32_t>(Mw) != std::bit_cast<std::uint32_t>(site.Mw) ||
        std::bit_cast<std::uint32_t>(Rrup) != std::bit_cast<std::uint32_t>(site.Rrup) ||
        code_lines(event_type, fault_type, site_class) != site.codes) {
      return false;
    }
  }
  return read.goes_on();
}

// A failure of the readers is one of the reading failures, naming the file.
void require_reading_failure(const Outcome& outcome) {
  if (outcome.kind() != Outcome::Kind::failure) return;
  const int number = outcome.failure_number();
  require(number == failure_end_of_file || number == failure_syntax ||
          number == failure_conversion);
  require(outcome.unit() == input_unit);
}

// The two input files as a run reads them: the table counted, reserved and read, then
// the control values, the mode and the site list.
void file_pass(std::string_view control, std::string_view table) {
  RecordSource table_file;
  table_file.bytes = table;
  const std::int32_t lines = count_coefficient_lines(table_file);
  CoefficientTable coefficients;
  coefficients.values.resize(std::size_t(std::max(0, lines)) * n_measures);
  Warnings table_warnings;
  const Outcome table_read =
      read_coefficient_table(table_file, lines, coefficients, &table_warnings);
  require_reading_failure(table_read);
  require(table_read.kind() != Outcome::Kind::stop);
  if (!table_read.goes_on()) return;
  require(coefficients.K >= 21);
  require(coefficients.values.size() == std::size_t(coefficients.K) * 23);

  RecordSource file;
  file.bytes = control;
  ControlValues values;
  Warnings warnings;
  ReadRemarks remarks{.warnings = &warnings, .first_irregular = {}};
  Outcome read = read_control_values(file, values, &remarks);
  require_reading_failure(read);
  if (!read.goes_on()) return;
  require(values.Mw >= 4.0f && values.Mw <= 7.8f);
  require(values.Rrup_max > 0.0f && values.Rrup_max <= 200.0f && values.Rrup_min > 0.0f);
  require(values.No_dis1 >= 2);

  RunMode mode;
  read = read_mode(file, mode, &remarks);
  require_reading_failure(read);
  if (!read.goes_on() || !mode.specific_sites) return;
  const auto n = static_cast<std::size_t>(std::clamp(mode.n_specific_sites, 0, largest_site_list));
  SiteList sites(n);
  RecordSource again = file;
  const RecordSource first_site = file;
  SiteListFindings found;
  ReadRemarks remarks_again = remarks;
  Warnings warnings_again;
  remarks_again.warnings = &warnings_again;
  const std::size_t warned = warnings.size();
  const Outcome sites_read = read_site_records(file, sites, found, 1, site_chunk_bytes, &remarks);
  require_reading_failure(sites_read);
  // Read on several threads, the same sites, the same ending and the same warnings.
  SiteList sites_again(n);
  SiteListFindings found_again;
  const Outcome read_again =
      read_site_records(again, sites_again, found_again, 4, 16, &remarks_again);
  require(read_again.kind() == sites_read.kind() &&
          read_again.failure_number() == sites_read.failure_number() &&
          read_again.note() == sites_read.note());
  require(warnings_again.size() == warnings.size() - warned);
  for (std::size_t k = 0; k < warnings_again.size(); ++k) {
    require(warnings_again[k].text == warnings[warned + k].text);
  }
  if (sites_read.goes_on()) warn_sites_beyond_count(file, mode.n_specific_sites, warnings);
  require(again.read_position == file.read_position);
  if (sites_read.goes_on()) {
    for (std::size_t j = 0; j < n; ++j) {
      require(std::bit_cast<std::uint32_t>(sites[j].Mw) ==
                  std::bit_cast<std::uint32_t>(sites_again[j].Mw) &&
              std::bit_cast<std::uint32_t>(sites[j].Rrup) ==
                  std::bit_cast<std::uint32_t>(sites_again[j].Rrup) &&
              sites[j].codes.fault_type == sites_again[j].codes.fault_type &&
              sites[j].codes.site_class == sites_again[j].codes.site_class &&
              sites[j].codes.event_type == sites_again[j].codes.event_type);
    }
  }
  require(file.read_position <= control.size());
  require(read_by_statements(first_site, sites, sites_read));
}

}  // namespace
}  // namespace gmimp

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  gmimp::statement_pass(bytes, size > 0 ? data[0] : 0);

  static const std::string zero_table = gmimp::zero_table();
  const std::size_t marker = bytes.find(gmimp::fuzzing::table_marker);
  if (marker == std::string_view::npos) {
    gmimp::file_pass(bytes, zero_table);
  } else {
    gmimp::file_pass(bytes.substr(0, marker),
                     bytes.substr(marker + gmimp::fuzzing::table_marker.size()));
  }
  return 0;
}
