/*
 * Writes one fixed-width result file: a header record, then one record per grid distance. The
 * codes are checked before the file is opened because its name is built from them. What does not
 * depend on the distance is prepared once, and make_block reuses it for every line. The first step
 * whose outcome does not go on ends the function, and what was written before it stays.
 */
#include "results/grid_file.h"

#include <array>
#include <span>
#include <string>

#include "model/prediction.h"
#include "model/scenario_terms.h"
#include "results/record_layout.h"
#include "results/record_pipeline.h"
#include "results/result_files.h"

namespace gmimp {
namespace {

using layout::grid_record_length;

Outcome write_header(TextFile& file, const CoefficientTable& table) {
  // Starting from blanks means that a position put_header leaves alone holds a blank.
  std::string header(grid_record_length, ' ');
  put_header(header.data(), ResultKind::grid, label_views(table));
  return write_record(file, header);
}

}  // namespace

Outcome write_grid_file(TextFile& file, const CoefficientTable& table, const ControlValues& control,
                        std::span<const float> grid, const Code& site_class) {
  if (Outcome fit =
          check_codes_fit_for_file_name(control.fault_type, site_class, control.event_type);
      !fit.goes_on()) {
    return fit;
  }
  const std::string name =
      grid_file_name(control.Mw, control.event_type, control.fault_type, site_class);
  if (Outcome opened = open_result_file(file, name); !opened.goes_on()) return opened;
  if (Outcome written = write_header(file, table); !written.goes_on()) return written;

  // The codes are the same on every line: a bad one ends the file here.
  ScenarioTerms terms;
  if (Outcome prepared = prepare_scenario(table, control.Mw, control.event_type, control.fault_type,
                                          site_class, terms);
      !prepared.goes_on()) {
    return prepared;
  }
  // Writes records first to first + count - 1 one after another from `out`. `fields` is local to
  // the call, so calls share only data they read.
  const auto make_block = [&](std::size_t first, std::size_t count, char* out) {
    // The distance and the value blocks: the 70 fields of a record, edited as one row.
    std::array<float, 1 + layout::values_per_record> fields;
    // The distance must fill exactly one value field, or the row could not be edited as 70 equal
    // fields.
    static_assert(layout::grid_first_value == layout::value_width);
    for (std::size_t j = first; j < first + count; ++j) {
      const float R = grid[j];
      fields[0] = R;
      // Skips the distance: medians start at fields[1], lower bounds at fields[24], upper bounds
      // at fields[47].
      line_value_blocks(terms, R, std::span(fields).subspan<1>());
      put_value_fields(out, fields);
      out = end_of_record(out, grid_record_length);
    }
    return BlockOutcome{count, {}};
  };
  if (Outcome written = write_data_records(file, grid.size(), grid_record_length, make_block);
      !written.goes_on()) {
    return written;
  }
  return close_text_file(file);
}

}  // namespace gmimp
