// Result files made for the tests of gmimp-plot, written with an editing independent
// of the program's reader (snprintf), in the exact layouts gmimp writes, and a simple
// made-up attenuation model whose values look like real ones: PGA of a few tenths of g
// near an M7 source, falling with distance, larger on softer site classes.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "results/result_layout.h"

namespace gmimp::plot::testing {

// 23 medians, 23 lower, 23 upper bounds.
using Values = std::array<float, layout::values_per_record>;
using Labels = std::array<std::string, layout::measures_per_block>;

// The 23 labels of the bundled coefficient table: PGA, PGV, SA(0.04s) ... SA(6s).
Labels standard_labels();

// Fields as gmimp's editors write them.
std::string e15_7(float value);                            // E15.7
std::string fixed(float value, int width, int digits);     // Fw.d, asterisks when too wide
std::string code_field(std::string_view code, int width);  // a 50-character code cut to width

// Whole lines without their CR LF.
std::string grid_header(const Labels& labels);
std::string grid_line(float rrup, const Values& values);
std::string sites_header(const Labels& labels);
std::string sites_line(float mw, std::string_view fault, std::string_view site_class, float rrup,
                       const Values& values);

// Lines joined, each followed by CR LF.
std::string crlf_lines(const std::vector<std::string>& lines);

// The made-up model for the standard labels.
Values plausible_values(float mw, std::string_view site_class, float rrup);

// The distance grid of gmimp: n distances spaced evenly in log10 from r_min to r_max.
std::vector<float> log_grid(float r_min, float r_max, int n);

// A whole grid file of the made-up model.
std::string plausible_grid_file(float mw, std::string_view site_class,
                                const std::vector<float>& grid);

// A specific-sites file with a few sites of varied magnitude, class and distance.
std::string plausible_sites_file();

// Writes into `folder` the three grid files of one run (classes I, II, III, with the
// name of "6.5"-style magnitude text) and, when `with_sites`, the specific-sites file.
void write_plausible_run(const std::filesystem::path& folder, float mw, std::string_view event,
                         std::string_view fault, int distances, bool with_sites);

// A control file of a run in distance-grid mode at magnitude `mw` (as written, "5.49"),
// with site classes I, II and III and the grid of write_plausible_run.
std::string control_text(std::string_view mw, std::string_view event, std::string_view fault,
                         int distances);

void write_bytes(const std::filesystem::path& file, std::string_view bytes);
std::string read_bytes(const std::filesystem::path& file);

// The rows of a CSV file of plain fields (no quotes), each split at its commas.
std::vector<std::vector<std::string>> csv_rows(const std::filesystem::path& file);

}  // namespace gmimp::plot::testing
