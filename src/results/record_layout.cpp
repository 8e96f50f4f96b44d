#include "results/record_layout.h"

namespace gmimp {

std::array<std::string_view, n_measures> label_views(const CoefficientTable& table) {
  std::array<std::string_view, n_measures> labels;
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = table.label[i].view();
  return labels;
}

void put_value_blocks(char* out, std::span<const OutputValues> values) {
  char* lower = out + std::ptrdiff_t{n_measures} * layout::value_width;
  char* upper = lower + std::ptrdiff_t{n_measures} * layout::value_width;
  for (const OutputValues& value : values) {
    put_value_field(out, value.median);
    put_value_field(lower, value.median_minus_sigma);
    put_value_field(upper, value.median_plus_sigma);
    out += layout::value_width;
    lower += layout::value_width;
    upper += layout::value_width;
  }
}

}  // namespace gmimp
