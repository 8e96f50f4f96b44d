#include "results/sites_file.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "model/categorical_terms.h"
#include "model/prediction.h"
#include "model/scenario_terms.h"
#include "results/record_layout.h"
#include "results/record_pipeline.h"
#include "results/result_files.h"

namespace gmimp {
namespace {

Outcome write_header(TextFile& file, const CoefficientTable& table) {
  std::string header(layout::sites_header_length, ' ');
  put_header(header.data(), ResultKind::sites, label_views(table));
  return write_record(file, header);
}

// The leading fields of a site's record. A code field shows the code as read, which for
// a code that selects a line is its literal followed by blanks.
// REQUIRES: every code of the site selects a line.
void put_leading_fields(char* out, const Site& site) {
  put_site_fields(out, site.Mw, literal_of(*site.codes.fault_type),
                  literal_of(*site.codes.site_class), site.Rrup);
}
static_assert(layout::sites_fault_type.width <= code_length &&
              layout::sites_site_class.width <= code_length);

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
      put_leading_fields(out, site);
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
