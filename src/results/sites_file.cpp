#include "results/sites_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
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

}  // namespace

Outcome write_sites_file(TextFile& file, const CoefficientTable& table, const SiteList& sites) {
  if (Outcome opened = open_result_file(file, layout::sites_file_path); !opened.goes_on()) {
    return opened;
  }
  if (Outcome written = write_header(file, table); !written.goes_on()) return written;

  const auto make_block = [&](std::size_t first, std::size_t count, char* out) {
    std::array<float, layout::values_per_record> values;
    ScenarioMemo memo(table);
    for (std::size_t s = first; s < first + count; ++s) {
      const Site& site = sites[s];
      // Each site has its own codes; the first bad one ends the file before its site.
      const ScenarioTerms* terms = nullptr;
      if (Outcome prepared = memo.find(site.Mw, site.codes, terms); !prepared.goes_on()) {
        return BlockOutcome{s - first, std::move(prepared)};
      }
      line_value_blocks(*terms, site.Rrup, values);
      put_site_fields(out, site);
      put_value_fields(out + layout::sites_first_value, values);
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
