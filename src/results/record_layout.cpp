/*
 * Collects views of the table's labels without copying text, so the table must outlive them.
 */
#include "results/record_layout.h"

namespace gmimp {

std::array<std::string_view, n_measures> label_views(const CoefficientTable& table) {
  std::array<std::string_view, n_measures> labels;
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = table.label[i].view();
  return labels;
}

}  // namespace gmimp
