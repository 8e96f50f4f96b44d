#include "run/run_sequence.h"

#include <string_view>
#include <vector>

#include "model/float_environment.h"
#include "model/prediction.h"
#include "results/grid_file.h"
#include "results/sites_file.h"
#include "run/coefficient_loader.h"
#include "run/control_file.h"
#include "textio/console.h"
#include "textio/ending.h"
#include "textio/failure.h"
#include "textio/memory.h"
#include "textio/platform.h"
#include "textio/text_file.h"

namespace gmimp {
namespace {

// "Ground-motion prediction model program package 1.0", in the GBK code page.
constexpr std::string_view title =
    "\xB5\xD8\xD5\xF0\xB6\xAF\xD4\xA4\xB2\xE2\xC4\xA3\xD0\xCD\xB3\xCC\xD0\xF2\xB0\xFC 1.0";

constexpr std::string_view banner_rule =
    "*****************************************************************************";

void run_sequence() {
  enable_flush_to_zero();

  console_line(title);
  run_command(platform::make_output_folder_command());
  console_line(banner_rule);
  console_line("THIS CODE WAS WRITTEN TO PROVIDE GMIMS MEDIAMS PREDICTED BY GMM OF WEST CHINA");
  console_line("CODED BY QUORBAL");
  console_line(banner_rule);

  const CoefficientTable table = load_coefficient_table();

  text_record_file& control_file = open_text_file(input_unit, control_file_path);
  const ControlValues control = read_control_values(control_file);

  std::vector<float> grid;
  reserve_array(grid, control.No_dis1);
  distance_grid(control.Rrup_min, control.Rrup_max, grid);

  ModeAndSites mode = read_mode_and_sites(control_file);
  close_text_file(input_unit);

  for (const Code& site_class : control.grid_site_class) {
    write_grid_file(table, control, grid, site_class);
  }
  grid = {};

  if (mode.specific_sites) {
    write_sites_file(table, mode.sites);
    mode.sites = {};
  }

  console_line("MISSION DONE!");
  console_line("PLEASE NOTE: VIEW OUTPUT RESULTS IN output FOLDER");
  pause_for_enter();
}

}  // namespace

int run_program() {
  try {
    run_sequence();
    close_all_files();
    return 0;
  } catch (const RunEnding& ending) {
    close_all_files();
    return ending.exit_status;
  }
}

}  // namespace gmimp
