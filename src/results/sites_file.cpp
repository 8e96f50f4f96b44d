#include "results/sites_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <cstring>
#include <string>
#include <string_view>

#include "model/categorical_terms.h"
#include "model/prediction.h"
#include "model/scenario_terms.h"
#include "results/record_layout.h"
#include "results/record_pipeline.h"
#include "results/result_files.h"
#include "textio/field_edit.h"

namespace gmimp {
namespace {

using layout::sites_fault_type;
using layout::sites_mw;
using layout::sites_rrup;
using layout::sites_site_class;

// The header has no blank after its first field, so each heading after it stands one
// column to the left of its field.
Outcome write_header(TextFile& file, const CoefficientTable& table) {
  std::string header(layout::sites_header_length, ' ');
  char* out = header.data();
  for (const layout::Heading& heading : layout::sites_headings) {
    text_field(out, heading.width, heading.text);
    out += heading.width;
  }
  put_label_blocks(out, table);
  return write_record(file, header);
}

// An A field of `width` columns holding the 50-character code that selects `line`: its
// first `width` characters, the literal and blanks after it.
void put_code_field(char* out, int width, CoefficientLine line) {
  const std::string_view literal = literal_of(line);
  const auto columns = static_cast<std::size_t>(width);
  std::memset(out, ' ', columns);
  std::memcpy(out, literal.data(), std::min(columns, literal.size()));
}
static_assert(sites_fault_type.width <= code_length && sites_site_class.width <= code_length);

// The leading fields of a site's record: Mw, the gap, fault type, site class, Rrup. A
// code field shows the code as read, which for a code that selects a line is its
// literal followed by blanks. REQUIRES: every code of the site selects a line.
void put_site_fields(char* out, const Site& site) {
  fixed_field(out + sites_mw.offset, sites_mw.width, sites_mw.digits, site.Mw);
  out[layout::sites_gap_offset] = ' ';
  put_code_field(out + sites_fault_type.offset, sites_fault_type.width, *site.codes.fault_type);
  put_code_field(out + sites_site_class.offset, sites_site_class.width, *site.codes.site_class);
  fixed_field(out + sites_rrup.offset, sites_rrup.width, sites_rrup.digits, site.Rrup);
}

// The prepared terms of the scenarios (magnitude and codes) met lately, in a small table
// indexed by a hash of the scenario. A site list holds few distinct scenarios, often not
// side by side; each is prepared once a block instead of once a site.
class ScenarioMemo {
 public:
  // The terms of `site`'s scenario into `terms`, prepared on first sight; a bad code
  // stops with its message as prepare_scenario does (and nothing is kept of it).
  Outcome find(const CoefficientTable& table, const Site& site, const ScenarioTerms*& terms) {
    Slot& slot = slots_[slot_of(site)];
    if (!slot.filled || !same_scenario(site, slot.Mw, slot.codes)) {
      slot.filled = false;
      Outcome prepared = prepare_scenario(table, site.Mw, site.codes, slot.terms);
      if (!prepared.goes_on()) return prepared;
      slot.filled = true;
      slot.Mw = site.Mw;
      slot.codes = site.codes;
    }
    terms = &slot.terms;
    return Outcome::go_on();
  }

 private:
  static constexpr int slot_bits = 6;
  struct Slot {
    bool filled = false;
    float Mw = 0.0f;
    CodeLines codes;
    ScenarioTerms terms;
  };

  // The same magnitude, bit for bit, and the same codes: the same terms.
  static bool same_scenario(const Site& site, float Mw, const CodeLines& codes) {
    return std::bit_cast<std::uint32_t>(site.Mw) == std::bit_cast<std::uint32_t>(Mw) &&
           site.codes == codes;
  }

  static std::uint32_t line_key(std::optional<CoefficientLine> line) {
    return line ? static_cast<std::uint32_t>(*line) + 1 : 0;
  }

  static std::size_t slot_of(const Site& site) {
    const std::uint32_t codes = line_key(site.codes.fault_type) |
                                line_key(site.codes.site_class) << 8 |
                                line_key(site.codes.event_type) << 16;
    const std::uint32_t key = std::bit_cast<std::uint32_t>(site.Mw) ^ (codes * 0x85EBCA6Bu);
    return (key * 0x9E3779B1u) >> (32 - slot_bits);
  }

  std::array<Slot, std::size_t{1} << slot_bits> slots_{};
};

}  // namespace

Outcome write_sites_file(TextFile& file, const CoefficientTable& table, const SiteList& sites) {
  if (Outcome opened = open_result_file(file, layout::sites_file_path); !opened.goes_on()) {
    return opened;
  }
  if (Outcome written = write_header(file, table); !written.goes_on()) return written;

  const auto make_block = [&](std::size_t first, std::size_t count, char* out) {
    std::array<OutputValues, n_measures> values;
    const auto memo = std::make_unique<ScenarioMemo>();
    for (std::size_t s = first; s < first + count; ++s) {
      const Site& site = sites[s];
      // Each site has its own codes; the first bad one ends the file before its site.
      const ScenarioTerms* terms = nullptr;
      if (Outcome prepared = memo->find(table, site, terms); !prepared.goes_on()) {
        return BlockOutcome{s - first, std::move(prepared)};
      }
      line_values(*terms, site.Rrup, values);
      put_site_fields(out, site);
      put_value_blocks(out + layout::sites_first_value, values);
      out = end_of_record(out, layout::sites_record_length);
    }
    return BlockOutcome{count, {}};
  };
  if (Outcome written =
          write_data_records(file, sites.size(), layout::sites_record_length, make_block);
      !written.goes_on()) {
    return written;
  }
  return close_text_file(file);
}

}  // namespace gmimp
