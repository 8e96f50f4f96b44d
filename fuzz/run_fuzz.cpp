// Arbitrary bytes through a whole run after its opening lines: the coefficient table,
// the control file with its checks, the distance grid, the site list, the model and both
// result writers, in a private working directory. Every input must end in completion, a
// message with its stop, or a listed failure report, and every result file must hold
// whole records of its layout: never a crash, a hang, a read out of bounds or a short
// line.
//
// Input: the control file, then "####" and the coefficient table; without the marker
// the bundled example's table is used, so that the control file always meets a table
// the model can use.
//
// Run with -close_fd_mask=3 (the run prints its messages and reports), for example from
// the build folder of the fuzz preset:
//   fuzz/run_fuzz -close_fd_mask=3 -dict=../../fuzz/reader_fuzz.dict NEW_CORPUS
//       ../../fuzz/corpus/run_fuzz
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "model/prediction.h"
#include "results/grid_file.h"
#include "results/result_files.h"
#include "results/sites_file.h"
#include "run/coefficient_loader.h"
#include "run/control_file.h"
#include "textio/ending.h"
#include "textio/failure.h"
#include "textio/memory.h"
#include "textio/text_file.h"

namespace gmimp {
namespace {

using fuzzing::require;
using fuzzing::write_file;
namespace fs = std::filesystem;

// Grids and site lists beyond these sizes only measure the disk; such inputs stop after
// their control values are read.
constexpr std::int32_t largest_grid = 2000;
constexpr std::int32_t largest_site_list = 2000;

// A table of 23 measures whose terms are all in play, so that the predictions are finite
// numbers, infinities and NaN depending on the control values alone.
std::string default_table() {
  std::string table;
  for (int i = 1; i <= 23; ++i) table += " IM" + std::to_string(i);
  table += '\n';
  const char* const rows[] = {"-4.5",   "1.0",   "-0.3", "-0.3", "-2.2", "0.15", "8.0",
                              "-0.003", "-0.25", "0.0",  "0.2",  "0.1",  "0.05", "0.0",
                              "-0.05",  "-0.1",  "0.0",  "0.0",  "-0.1", "0.55", "0.35"};
  int k = 0;
  for (const char* value : rows) {
    table += 'c' + std::to_string(++k);
    for (int i = 1; i <= 23; ++i) table.append(" ").append(value);
    table += '\n';
  }
  return table;
}

bool listed_ending(int status) {
  switch (status) {
    case 0:
    case failure_end_of_file:
    case failure_read:
    case failure_syntax:
    case failure_conversion:
    case failure_memory:
    case failure_array_size:
      return true;
    default:
      return false;
  }
}

// Every result file holds a header of its width and whole data records of theirs.
void check_result_files() {
  for (const auto& entry : fs::directory_iterator("output")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string bytes = buffer.str();
    const bool sites = entry.path().filename() == "GMIMPs_specific_sites_siteclass.dat";
    const std::size_t header = sites ? 1069 : 1050;
    const std::size_t record = sites ? 1070 : 1050;
    require(bytes.size() >= header + 2);
    require(bytes.compare(header, 2, "\r\n") == 0);
    require((bytes.size() - header - 2) % (record + 2) == 0);
    for (std::size_t end = header + 2 + record; end < bytes.size(); end += record + 2) {
      require(bytes.compare(end, 2, "\r\n") == 0);
    }
    fs::remove(entry.path());
  }
}

// The run from the coefficient table to the last result file.
void run_results(std::string_view control, std::string_view table) {
  write_file("input/Variables.ctl", control);
  write_file("input/Coefficients_Rrup_Siteclass.txt", table);
  int status = 0;
  try {
    const CoefficientTable coefficients = load_coefficient_table();
    text_record_file& file = open_text_file(input_unit, control_file_path);
    const ControlValues values = read_control_values(file);
    if (values.No_dis1 > largest_grid) throw RunEnding{0};
    std::vector<float> grid;
    reserve_array(grid, values.No_dis1);
    distance_grid(values.Rrup_min, values.Rrup_max, grid);
    const ModeAndSites mode = read_mode_and_sites(file);
    close_text_file(input_unit);
    if (mode.sites.size() > largest_site_list) throw RunEnding{0};
    for (const Code& site_class : values.grid_site_class) {
      write_grid_file(coefficients, values, grid, site_class);
    }
    if (mode.specific_sites) write_sites_file(coefficients, mode.sites);
  } catch (const RunEnding& ending) {
    status = ending.exit_status;
  }
  close_all_files();
  require(listed_ending(status));
  check_result_files();
}

}  // namespace
}  // namespace gmimp

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gmimp::fuzzing::empty_standard_input();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gmimp::fuzzing::enter_work_directory();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const std::string table = gmimp::default_table();
  const std::size_t marker = bytes.find(gmimp::fuzzing::table_marker);
  if (marker == std::string_view::npos) {
    gmimp::run_results(bytes, table);
  } else {
    gmimp::run_results(bytes.substr(0, marker),
                       bytes.substr(marker + gmimp::fuzzing::table_marker.size()));
  }
  return 0;
}
