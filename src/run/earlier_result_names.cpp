/*
 * Compares the name of grid file k with the names of the files before it; on a clash in the file
 * system's eyes, prepare_scenario decides how the run ends, and no file is opened here.
 */
#include "run/earlier_result_names.h"

#include <string>

#include "model/scenario_terms.h"
#include "platform/platform.h"
#include "results/result_files.h"

namespace gmimp {

Outcome refuse_name_of_earlier_file(const CoefficientTable& table, const ControlValues& control,
                                    std::size_t k) {
  const auto name_of = [&](std::size_t j) {
    return grid_file_name(control.Mw, control.event_type, control.fault_type,
                          control.grid_site_class[j]);
  };
  const std::string name = name_of(k);
  for (std::size_t j = 0; j < k; ++j) {
    const std::string written = name_of(j);
    // The same bytes: the same file, written again as a run of its own would.
    if (written == name || !platform::same_file_name(written, name)) continue;
    // The terms themselves are dropped: the call is made for its outcome, and if that goes on, the
    // next earlier name is compared.
    ScenarioTerms terms;
    if (Outcome refused = prepare_scenario(table, control.Mw, control.event_type,
                                           control.fault_type, control.grid_site_class[k], terms);
        !refused.goes_on()) {
      return refused;
    }
  }
  return Outcome::go_on();
}

}  // namespace gmimp
