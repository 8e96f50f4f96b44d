#include "results/grid_file.h"

#include <array>

#include "model/prediction.h"
#include "model/scenario_terms.h"
#include "results/record_layout.h"
#include "results/record_pipeline.h"
#include "results/result_files.h"
#include "textio/field_edit.h"

namespace gmimp {
namespace {

// 70 fields of 15: the distance and the three blocks of values.
constexpr std::size_t grid_record_length = std::size_t{value_width} * (1 + values_per_record);

void write_header(text_record_file& file, const CoefficientTable& table) {
  char* record = begin_record(file, grid_record_length);
  text_field(record, value_width, "Rrup ");
  put_label_blocks(record + value_width, table);
  end_record(file, grid_record_length);
}

}  // namespace

void write_grid_file(const CoefficientTable& table, const ControlValues& control,
                     std::span<const float> grid, const Code& site_class) {
  refuse_codes_unfit_for_file_name(control.fault_type, site_class, control.event_type);
  text_record_file& file = open_result_file(
      grid_file_name(control.Mw, control.event_type, control.fault_type, site_class));
  write_header(file, table);

  // The codes are the same on every line: a bad one ends the run here, with the header
  // alone in the file, as the first line's prediction would.
  const ScenarioTerms terms =
      prepare_scenario(table, control.Mw, control.event_type, control.fault_type, site_class);
  const auto make_block = [&](std::size_t first, std::size_t count, char* out) {
    std::array<OutputValues, n_measures> values;
    for (std::size_t j = first; j < first + count; ++j) {
      const float R = grid[j];
      for (int i = 1; i <= n_measures; ++i) {
        values[i - 1] = output_values(predict_prepared(terms, i, R));
      }
      exponent_field(out, value_width, value_digits, R);
      put_value_blocks(out + value_width, values);
      out = end_of_record(out, grid_record_length);
    }
    return BlockOutcome{count, {}};
  };
  write_data_records(file, grid.size(), grid_record_length, make_block);
  close_result_file();
}

}  // namespace gmimp
