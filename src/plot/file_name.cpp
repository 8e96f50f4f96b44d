/*
 * Recognises a result file by the fixed start and end of its name, and cuts what lies between them
 * into the four scenario fields of a distance-grid file.
 */
#include "plot/file_name.h"

#include "results/result_layout.h"

namespace gmimp::plot {
namespace {
constexpr std::string_view prefix = layout::file_name_prefix;
constexpr std::string_view suffix = layout::file_name_suffix;
}  // namespace

bool is_result_file_name(std::string_view file_name) {
  // The length test stops prefix and suffix from sharing characters, so the subtraction in
  // parse_grid_file_name cannot wrap below zero.
  return file_name.size() >= prefix.size() + suffix.size() && file_name.starts_with(prefix) &&
         file_name.ends_with(suffix);
}

std::optional<GridScenario> parse_grid_file_name(std::string_view file_name) {
  if (!is_result_file_name(file_name)) return std::nullopt;
  std::string_view rest =
      file_name.substr(prefix.size(), file_name.size() - prefix.size() - suffix.size());
  std::string_view pieces[3];
  for (std::string_view& piece : pieces) {
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    piece = rest.substr(0, dash);
    rest.remove_prefix(dash + 1);
  }
  // "6.5-M-SS-II-a" gives 6.5, M and SS; the rest, "II-a", keeps its dash.
  return GridScenario{std::string(pieces[0]), std::string(pieces[1]), std::string(pieces[2]),
                      std::string(rest)};
}

}  // namespace gmimp::plot
