// The verification tables that OpenQuake's GSIM checker reads as they are (its
// BaseGSIMTestCase.check, docs/verification.md), written alike by gmimp-plot
// --verification and the Python module's verification_table:
//
//   rup_mag,dist_rrup,site_siteclass,result_type,damping,pga,pgv,0.04,...
//
// One pair of files (MEAN and TOTAL_STDDEV) per set of GSIM arguments, which are not
// columns: the fault type and the event type, <prefix>_<fault>_<event>_MEAN.csv and
// <prefix>_<fault>_<event>_TOTAL_STDDEV.csv, and, for the scenarios outside the model's
// range of application (a grid's last distance can pass 200 km in its last bits), the GSIM
// argument allow_outside_range = true: <prefix>_<fault>_<event>_allow_outside_range_MEAN.csv.
// The checker refuses a file over 600,000 bytes, so a larger spread is cut into numbered
// pairs, <prefix>_<fault>_<event>_1_MEAN.csv, _2_, ..., each pair holding the same
// scenarios in the same order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/plot_error.h"

namespace gmimp::plot {

// The checker's size limit (MAXSIZE), in bytes.
inline constexpr std::uint64_t verification_file_limit = 600000;

// The one byte of OpenQuake's site parameter `siteclass` that stands for a site class:
// '1' for "I", '2' for "II", '3' for "III"; 0 for any other text. (A digit, so that a
// site model that writes "II" into the one-byte column, which keeps "I", is refused
// rather than read as another class.)
char siteclass_byte(std::string_view site_class);

// The header line, with the measures' columns (verification_column of each label).
std::string verification_header(const std::vector<std::string>& measure_columns);

// Appends a decimal that reads back as `value` both when read into binary32 directly and
// when read into binary64 first and then rounded to binary32 (as the checker reads it
// and a GSIM in binary32 takes it): the shortest decimal of the value where that holds,
// else nine significant digits.
void append_exact_decimal(std::string& out, float value);

// The rows of the tables as they are added, written out in pairs of files that stay
// within the size limit. Each pair names the GSIM arguments it holds.
struct VerificationPair {
  std::filesystem::path mean, stddev;
  std::string fault_type, event_type;
  bool allow_outside_range = false;
};

// How a whole file is written (gmimp-plot: into its staged output; the Python module:
// straight to its place): nothing, or why it was not.
using WholeFileWriter =
    std::function<PlotProblem(const std::filesystem::path& place, std::string_view content)>;

class VerificationWriter {
 public:
  // `prefix`: the files' path before "_<fault>_..."; `header`: verification_header.
  VerificationWriter(std::filesystem::path prefix, std::string header, WholeFileWriter write);

  // Adds one scenario: its MEAN row and its TOTAL_STDDEV row, each a whole line ending
  // in LF; `outside_range` for a magnitude or distance outside the model's range.
  // Returns nothing, or why a file was not written (then nothing more is written).
  PlotProblem add(std::string_view fault_type, std::string_view event_type, bool outside_range,
                  std::string_view mean_row, std::string_view stddev_row);

  // Writes what is left; returns as add.
  PlotProblem finish();

  // The pairs written, in the order their arguments first came.
  const std::vector<VerificationPair>& written() const { return written_; }

 private:
  struct Group {
    std::string fault_type, event_type;
    bool outside_range = false;
    std::string mean, stddev;  // the rows of the pair not yet written
    int pairs_written = 0;
  };
  PlotProblem write_pair(Group& group, int number);
  std::filesystem::path prefix_;
  std::string header_;
  WholeFileWriter write_;
  std::vector<Group> groups_;
  std::vector<VerificationPair> written_;
  PlotProblem problem_;
};

}  // namespace gmimp::plot
