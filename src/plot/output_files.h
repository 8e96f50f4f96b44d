// The files gmimp-plot writes into its output folder: their names, and the test that
// tells them from any other file there by name and by how they begin, so that a new
// call removes what an earlier one wrote, and never removes or replaces anything else.
// They are written through staged_output.h.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gmimp::plot {

inline constexpr std::string_view index_file_name = "index.html";
inline constexpr std::string_view csv_file_name = "gmimp_results.csv";

// "<slug>_01_PGA.svg": the figure of measure 0 to 22 of a scenario; the label's piece
// is left out when the label has no letter or digit a file name may hold.
std::string measure_figure_name(std::string_view slug, int measure, std::string_view label);
std::string spectra_figure_name(std::string_view slug);              // "<slug>_spectra.svg"
std::string sites_figure_name(int measure, std::string_view label);  // "specific_sites_01_PGA.svg"

// "<slug>_trellis.svg": several measures of a comparison side by side;
// "magnitude_scaling_<slug>.svg": the median against Mw.
std::string trellis_figure_name(std::string_view slug);
std::string scaling_figure_name(std::string_view slug);

// The table of a figure's numbers beside it: "<figure stem>.csv".
std::string table_name(std::string_view figure_name);

// True for names the functions above can give.
bool is_figure_name(std::string_view name);
bool is_table_name(std::string_view name);

// True when the bytes of `file` begin with `opening`, or are all the beginning of it: a
// file cut short by an interrupted write (an empty file too).
bool begins_as(const std::filesystem::path& file, std::string_view opening);

// True when `file` is a regular file (not a link) that gmimp-plot wrote: a figure, a
// table beside one, the page or the CSV, by its name and its first bytes (also when it
// is empty or cut short within them).
bool written_by_plot(const std::filesystem::path& file);

// Removes from `folder` every file that written_by_plot recognises, but those named in
// `keep`. Returns the names removed; a file that cannot be removed is named in `problems`.
std::vector<std::string> remove_earlier_output(const std::filesystem::path& folder,
                                               const std::set<std::string>& keep,
                                               std::vector<std::string>& problems);

}  // namespace gmimp::plot
