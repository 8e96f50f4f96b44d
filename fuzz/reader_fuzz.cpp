// Arbitrary bytes through the free-form reader, the record counter, the coefficient
// table loader and the control file reader. Every input must end in a value, a message
// or a failure report: never a crash, a hang or a read out of bounds.
//
// Input: the control file, optionally followed by "####" and a coefficient table (without
// one, a valid table of zeros is used so that the control file is always reached). The
// first byte also picks the item list of a direct statement pass.
//
// Run with -close_fd_mask=3, since every failure report and message is printed as in a
// run, for example from the build folder of the fuzz preset:
//   fuzz/reader_fuzz -close_fd_mask=3 -dict=../../fuzz/reader_fuzz.dict NEW_CORPUS
//       ../../fuzz/corpus/reader_fuzz
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "run/coefficient_loader.h"
#include "run/control_file.h"
#include "textio/ending.h"
#include "textio/failure.h"
#include "textio/free_form.h"
#include "textio/text_file.h"

namespace gmimp {
namespace {

using fuzzing::require;
using fuzzing::write_file;

// The largest site list the fuzzer lets the control file reserve: the list is reserved
// before its records are read, and a count in the millions only measures the machine.
constexpr std::int32_t largest_site_list = 10000;

std::string zero_table() {
  std::string table;
  for (int i = 1; i <= 23; ++i) table += " IM" + std::to_string(i);
  table += '\n';
  for (int k = 1; k <= 21; ++k) {
    table += 'c' + std::to_string(k);
    for (int i = 1; i <= 23; ++i) table += " 0.0";
    table += '\n';
  }
  return table;
}

// Statements on the bytes as a memory file until the end, with one item list.
void statement_pass(std::string_view bytes, unsigned char choice) {
  std::int32_t integer = 0;
  float real = 0.0f;
  Code text;
  FixedText<1> letter;
  std::array<Code, 23> labels;
  std::array<float, 23> row{};
  std::vector<ReadItem> items;
  switch (choice % 6) {
    case 0:
      break;
    case 1:
      items = {real_item(real)};
      break;
    case 2:
      items = {integer_item(integer), text_item(letter)};
      break;
    case 3:
      items = {real_item(real), real_item(real), integer_item(integer)};
      break;
    case 4:
      for (Code& label : labels) items.push_back(text_item(label));
      break;
    case 5:
      items.push_back(text_item(text));
      for (float& value : row) items.push_back(real_item(value));
      break;
  }
  text_record_file file = memory_text_file(input_unit, std::string(bytes));
  while (!at_end_of_file(file)) {
    const std::size_t before = file.read_position;
    const int status = free_form_read_status(file, items);
    require(status == 0 || status == -1 || status == failure_syntax ||
            status == failure_conversion);
    require(file.read_position <= bytes.size());
    if (status != 0) break;
    require(file.read_position > before);  // a statement consumes at least one record
  }

  const std::int32_t count = count_records(file);
  require(count >= 0 && static_cast<std::size_t>(count) <= bytes.size());
  require(file.read_position == 0);
}

// The site count the control file would reserve, read ahead on a copy of the file.
std::int32_t announced_sites(const text_record_file& control) {
  text_record_file copy = memory_text_file(input_unit, control.content);
  copy.read_position = control.read_position;
  std::int32_t iflag = 0;
  std::int32_t n = 0;
  const ReadItem flag_item[] = {integer_item(iflag)};
  const ReadItem count_item[] = {integer_item(n)};
  if (free_form_read_status(copy, {}) != 0 || free_form_read_status(copy, flag_item) != 0 ||
      iflag != 1 || free_form_read_status(copy, {}) != 0) {
    return 0;
  }
  free_form_read_status(copy, count_item);
  return n;
}

// The two input files as a run reads them.
void file_pass(std::string_view control, std::string_view table) {
  write_file("input/Variables.ctl", control);
  write_file("input/Coefficients_Rrup_Siteclass.txt", table);
  try {
    const CoefficientTable coefficients = load_coefficient_table();
    require(coefficients.K >= 21);
    require(coefficients.values.size() == std::size_t(coefficients.K) * 23);
    text_record_file& file = open_text_file(input_unit, control_file_path);
    const ControlValues values = read_control_values(file);
    require(values.Mw >= 4.0f && values.Mw <= 7.8f);
    require(values.Rrup_max > 0.0f && values.Rrup_max <= 200.0f && values.Rrup_min > 0.0f);
    require(values.No_dis1 >= 2);
    if (announced_sites(file) <= largest_site_list) {
      const ModeAndSites mode = read_mode_and_sites(file);
      const std::size_t n = mode.sites.size();
      require(mode.sites.Rrup.size() == n && mode.sites.site_class.size() == n);
    }
    close_text_file(input_unit);
  } catch (const RunEnding&) {
  }
  close_all_files();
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
  gmimp::statement_pass(bytes, size > 0 ? data[0] : 0);

  static const std::string zero_table = gmimp::zero_table();
  const std::size_t marker = bytes.find(gmimp::fuzzing::table_marker);
  if (marker == std::string_view::npos) {
    gmimp::file_pass(bytes, zero_table);
  } else {
    gmimp::file_pass(bytes.substr(0, marker),
                     bytes.substr(marker + gmimp::fuzzing::table_marker.size()));
  }
  return 0;
}
