#include "results/sites_file.h"

#include <array>

#include "model/prediction.h"
#include "model/scenario_terms.h"
#include "results/record_layout.h"
#include "results/record_pipeline.h"
#include "results/result_files.h"
#include "textio/field_edit.h"

namespace gmimp {
namespace {

// The four leading fields: Mw (6), fault type (6), site class (10), Rrup (12).
constexpr int mw_width = 6;
constexpr int fault_type_width = 6;
constexpr int site_class_width = 10;
constexpr int rrup_width = 12;
constexpr std::size_t leading_width = mw_width + fault_type_width + site_class_width + rrup_width;
constexpr std::size_t values_width = std::size_t{value_width} * values_per_record;

// The header has no blank after its first field; a data record has one.
constexpr std::size_t header_length = leading_width + values_width;
constexpr std::size_t data_record_length = header_length + 1;

void write_header(text_record_file& file, const CoefficientTable& table) {
  char* out = begin_record(file, header_length);
  text_field(out, mw_width, "Mw");
  text_field(out + mw_width, fault_type_width, "TOF");
  text_field(out + mw_width + fault_type_width, site_class_width, "siteclass");
  text_field(out + mw_width + fault_type_width + site_class_width, rrup_width, "Rrup ");
  put_label_blocks(out + leading_width, table);
  end_record(file, header_length);
}

}  // namespace

void write_sites_file(const CoefficientTable& table, const SiteList& sites) {
  text_record_file& file = open_result_file(sites_file_name);
  write_header(file, table);

  const auto make_block = [&](std::size_t first, std::size_t count, char* out) {
    std::array<OutputValues, n_measures> values;
    for (std::size_t s = first; s < first + count; ++s) {
      // Each site has its own codes; the first bad one ends the file before its site.
      const ScenarioOutcome scenario = try_prepare_scenario(
          table, sites.Mw[s], sites.event_type[s], sites.fault_type[s], sites.site_class[s]);
      if (!scenario.bad_code_message.empty()) {
        return BlockOutcome{s - first, scenario.bad_code_message};
      }
      for (int i = 1; i <= n_measures; ++i) {
        values[i - 1] = output_values(predict_prepared(scenario.terms, i, sites.Rrup[s]));
      }
      char* field = out;
      fixed_field(field, mw_width, 2, sites.Mw[s]);
      field += mw_width;
      *field++ = ' ';
      text_field(field, fault_type_width, sites.fault_type[s].view());
      field += fault_type_width;
      text_field(field, site_class_width, sites.site_class[s].view());
      field += site_class_width;
      fixed_field(field, rrup_width, 5, sites.Rrup[s]);
      field += rrup_width;
      put_value_blocks(field, values);
      out = end_of_record(out, data_record_length);
    }
    return BlockOutcome{count, {}};
  };
  write_data_records(file, sites.size(), data_record_length, make_block);
  close_result_file();
}

}  // namespace gmimp
