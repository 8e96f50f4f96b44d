#include "results/record_layout.h"

#include "textio/exponent_fields.h"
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

void put_value_fields(char* out, std::span<const float> values) {
  static_assert(layout::value_width == 15 && layout::value_digits == 7);
  exponent_15_7_fields(out, values);
}

}  // namespace gmimp
