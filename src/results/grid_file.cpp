#include "results/grid_file.h"

#include <array>
#include <span>
#include <string>

#include "model/prediction.h"
#include "model/scenario_terms.h"
#include "results/record_layout.h"
#include "results/result_lines.h"

namespace gmimp {

using layout::grid_record_length;

ResultFile grid_result_file(const CoefficientTable& table, const ControlValues& control,
                            std::span<const float> grid, const Code& site_class) {
  ResultFile result;
  result.before_naming =
      check_codes_fit_for_file_name(control.fault_type, site_class, control.event_type);
  if (!result.before_naming.goes_on()) return result;
  result.name = grid_file_name(control.Mw, control.event_type, control.fault_type, site_class);
  result.header.assign(grid_record_length, ' ');
  put_header(result.header.data(), ResultKind::grid, label_views(table));

  // The codes are the same on every line: a bad one ends the file after its header.
  ScenarioTerms terms;
  result.after_header = prepare_scenario(table, control.Mw, control.event_type, control.fault_type,
                                         site_class, terms);
  result.line_count = grid.size();
  result.record_length = grid_record_length;
  result.make_block = [terms, grid](std::size_t first, std::size_t count, char* out) {
    // The distance and the value blocks: the 70 fields of a record, edited as one row.
    std::array<float, 1 + layout::values_per_record> fields;
    static_assert(layout::grid_first_value == layout::value_width);
    for (std::size_t j = first; j < first + count; ++j) {
      const float R = grid[j];
      fields[0] = R;
      line_value_blocks(terms, R, std::span(fields).subspan<1>());
      put_value_fields(out, fields);
      out = end_of_record(out, grid_record_length);
    }
    return BlockOutcome{count, {}};
  };
  return result;
}

}  // namespace gmimp
