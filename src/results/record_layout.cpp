#include "results/record_layout.h"

#include "textio/field_edit.h"

namespace gmimp {

void put_label_blocks(char* out, const CoefficientTable& table) {
  for (int block = 0; block < 3; ++block) {
    for (const Code& label : table.label) {
      text_field(out, label_width, label.view());
      out += label_width;
    }
  }
}

void put_value_blocks(char* out, std::span<const OutputValues> values) {
  char* lower = out + std::ptrdiff_t{n_measures} * value_width;
  char* upper = lower + std::ptrdiff_t{n_measures} * value_width;
  for (const OutputValues& value : values) {
    exponent_field(out, value_width, value_digits, value.median);
    exponent_field(lower, value_width, value_digits, value.median_minus_sigma);
    exponent_field(upper, value_width, value_digits, value.median_plus_sigma);
    out += value_width;
    lower += value_width;
    upper += value_width;
  }
}

}  // namespace gmimp
