// What gmimp-plot builds on the result layout (results/result_layout.h, the one
// definition the writers use too): the labels of a header and the text of a field.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "results/result_layout.h"

namespace gmimp::plot {

// The labels of a header line, trimmed, in the order of the columns.
using MeasureLabels = std::array<std::string, layout::measures_per_block>;

// The text with leading and trailing blanks removed.
constexpr std::string_view trim_blanks(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return text.substr(begin, end - begin);
}

}  // namespace gmimp::plot
