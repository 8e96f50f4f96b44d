// Arbitrary bytes through the whole run, the program's own, in a private working
// directory: the coefficient table, the control file with its checks, the distance grid,
// the site list, the model and both result writers. Every input must end in completion,
// a message with its stop, or a listed failure report, and every result file must hold
// whole records of its layout: never a crash, a hang, a read out of bounds or a short
// line. The run is given little memory for its arrays, so that a long grid or site list
// ends with failure 41 instead of measuring the disk.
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
#include "results/result_layout.h"
#include "run/run_sequence.h"
#include "textio/endings.h"

namespace gmimp {
namespace {

using fuzzing::require;
using fuzzing::write_file;
namespace fs = std::filesystem;

// Room for a grid of 2048 distances (three files of about 2 MB), 163 sites or 89
// coefficient lines.
constexpr RunSettings fuzz_settings{.array_memory_limit = 8192};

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
    case refused_run_status:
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
    const bool sites = entry.path().filename() == layout::sites_file_name;
    const std::size_t header = sites ? layout::sites_header_length : layout::grid_record_length;
    const std::size_t record = sites ? layout::sites_record_length : layout::grid_record_length;
    require(bytes.size() >= header + 2);
    require(bytes.compare(header, 2, "\r\n") == 0);
    require((bytes.size() - header - 2) % (record + 2) == 0);
    for (std::size_t end = header + 2 + record; end < bytes.size(); end += record + 2) {
      require(bytes.compare(end, 2, "\r\n") == 0);
    }
    fs::remove(entry.path());
  }
}

void run_results(std::string_view control, std::string_view table) {
  write_file("input/Variables.ctl", control);
  write_file("input/Coefficients_Rrup_Siteclass.txt", table);
  require(listed_ending(run_program(fuzz_settings)));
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
