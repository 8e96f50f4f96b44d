#include "results/sites_file.h"

#include <array>
#include <string>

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

// The leading fields of site s's record: Mw, the gap, fault type, site class, Rrup.
void put_site_fields(char* out, const SiteList& sites, std::size_t s) {
  fixed_field(out + sites_mw.offset, sites_mw.width, sites_mw.digits, sites.Mw[s]);
  out[layout::sites_gap_offset] = ' ';
  text_field(out + sites_fault_type.offset, sites_fault_type.width, sites.fault_type[s].view());
  text_field(out + sites_site_class.offset, sites_site_class.width, sites.site_class[s].view());
  fixed_field(out + sites_rrup.offset, sites_rrup.width, sites_rrup.digits, sites.Rrup[s]);
}

}  // namespace

Outcome write_sites_file(TextFile& file, const CoefficientTable& table, const SiteList& sites) {
  if (Outcome opened = open_result_file(file, layout::sites_file_path); !opened.goes_on()) {
    return opened;
  }
  if (Outcome written = write_header(file, table); !written.goes_on()) return written;

  const auto make_block = [&](std::size_t first, std::size_t count, char* out) {
    std::array<OutputValues, n_measures> values;
    for (std::size_t s = first; s < first + count; ++s) {
      // Each site has its own codes; the first bad one ends the file before its site.
      ScenarioTerms terms;
      Outcome prepared = prepare_scenario(table, sites.Mw[s], sites.event_type[s],
                                          sites.fault_type[s], sites.site_class[s], terms);
      if (!prepared.goes_on()) return BlockOutcome{s - first, std::move(prepared)};
      for (int i = 1; i <= n_measures; ++i) {
        values[i - 1] = output_values(predict_prepared(terms, i, sites.Rrup[s]));
      }
      put_site_fields(out, sites, s);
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
