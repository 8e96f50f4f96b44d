#include "results/sites_file.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "model/categorical_terms.h"
#include "model/prediction.h"
#include "model/scenario_terms.h"
#include "results/record_layout.h"
#include "results/result_lines.h"

namespace gmimp {
namespace {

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

ResultFile sites_result_file(const CoefficientTable& table, const SiteList& sites) {
  ResultFile result;
  result.name = layout::sites_file_path;
  result.header.assign(layout::sites_header_length, ' ');
  put_header(result.header.data(), ResultKind::sites, label_views(table));
  result.line_count = sites.size();
  result.record_length = layout::sites_record_length;
  result.make_block = [&table, &sites](std::size_t first, std::size_t count, char* out) {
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
  return result;
}

}  // namespace gmimp
