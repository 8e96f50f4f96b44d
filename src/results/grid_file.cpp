#include "results/grid_file.h"

#include <array>

#include "model/prediction.h"
#include "results/record_layout.h"
#include "results/result_files.h"
#include "textio/field_edit.h"

namespace gmimp {
namespace {

// 70 fields of 15: the distance and the three blocks of values.
constexpr std::size_t grid_record_length = value_width * (1 + values_per_record);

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

  std::array<OutputValues, n_measures> values;
  for (const float R : grid) {
    for (int i = 1; i <= n_measures; ++i) {
      values[i - 1] = output_values(predict_intensity(table, i, control.Mw, R, control.event_type,
                                                      control.fault_type, site_class));
    }
    char* record = begin_record(file, grid_record_length);
    exponent_field(record, value_width, value_digits, R);
    put_value_blocks(record + value_width, values);
    end_record(file, grid_record_length);
  }
  close_result_file();
}

}  // namespace gmimp
