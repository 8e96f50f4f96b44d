#include "results/record_layout.h"

#include "textio/field_edit.h"

namespace gmimp {

void put_label_blocks(char* out, const CoefficientTable& table) {
  for (int block = 0; block < 3; ++block) {
    for (const Code& label : table.label) {
      text_field(out, layout::label_width, label.view());
      out += layout::label_width;
    }
  }
}

void put_value_blocks(char* out, std::span<const OutputValues> values) {
  char* lower = out + std::ptrdiff_t{n_measures} * layout::value_width;
  char* upper = lower + std::ptrdiff_t{n_measures} * layout::value_width;
  for (const OutputValues& value : values) {
    exponent_field(out, layout::value_width, layout::value_digits, value.median);
    exponent_field(lower, layout::value_width, layout::value_digits, value.median_minus_sigma);
    exponent_field(upper, layout::value_width, layout::value_digits, value.median_plus_sigma);
    out += layout::value_width;
    lower += layout::value_width;
    upper += layout::value_width;
  }
}

}  // namespace gmimp
