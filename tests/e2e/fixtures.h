// Small input files for end-to-end tests.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace gmimp::testing {

// A coefficient table with labels IM1 .. IM23 and 21 coefficient lines of zeros, so
// that every median is exp(0) = 1 exactly.
std::string zero_coefficient_table();

// A coefficient table with labels IM1 .. IM23 and 21 coefficient lines, c_k(i) written
// as value(k, i).
std::string coefficient_table(const std::function<std::string(int k, int i)>& value);

// The control values of a distance-grid run (records 1 to 17).
struct GridControl {
  std::string Mw = "6.5";
  std::string event_type = "M";
  std::string fault_type = "SS";
  std::string site_classes[3] = {"I", "II", "III"};
  std::string Rrup_min = "1.0";
  std::string Rrup_max = "100.0";
  std::string No_dis1 = "3";
  std::string iflag_specific_sites = "0";
};

// The control file for `control`, with captions on the skipped records; `sites` is
// appended after record 17 as it stands (records 18 onwards).
std::string control_file(const GridControl& control, std::string_view sites = "");

// Records 18 onwards of a specific-sites control file: the caption, the number of
// sites, seven caption records, then `sites` as they stand (one record each).
std::string site_list(std::initializer_list<std::string_view> sites);
std::string site_list(int n_specific_sites, std::initializer_list<std::string_view> sites);

// Writes both input files of a run into `dir`'s folder input.
class WorkDir;
void write_inputs(const WorkDir& dir, const GridControl& control = {}, std::string_view sites = "");

}  // namespace gmimp::testing
