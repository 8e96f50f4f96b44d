/*
 * Makes the names of the output files and, on a later call, recognises files by those names and by
 * how their content begins. The functions that build names and is_figure_name share the same
 * prefix and suffix constants, so builder and test change together. written_by_plot uses the name
 * to choose which openings a file may have, and remove_earlier_output deletes what passes that
 * test unless `keep` names it. A new kind of output file therefore needs its name and its opening
 * known to written_by_plot, or later calls will leave it in the folder.
 */
#include "plot/output_files.h"

#include <algorithm>

#include "plot/compare_figures.h"
#include "plot/figure_style.h"
#include "plot/index_page.h"
#include "plot/period_figure.h"
#include "plot/plot_files.h"
#include "plot/scaling_figure.h"
#include "plot/svg_text.h"
#include "plot/tidy_csv.h"
#include "results/result_layout.h"

namespace gmimp::plot {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view svg_suffix = ".svg";
constexpr std::string_view spectra_suffix = "_spectra";
constexpr std::string_view sites_prefix = "specific_sites";
constexpr std::string_view trellis_suffix = "_trellis";
constexpr std::string_view scaling_prefix = "magnitude_scaling_";
constexpr std::string_view csv_suffix = ".csv";

// How the tables beside the figures begin.
constexpr std::string_view table_headers[] = {comparison_csv_header, spectra_csv_header,
                                              scaling_csv_header};
// Both the current and the earlier header are accepted, so a CSV that begins with the earlier one
// is still recognised.
constexpr std::string_view csv_headers[] = {csv_header, earlier_csv_header};

// `measure` counts from 0 but the name counts from 1 in two digits: measure 0 gives "_01", measure
// 8 gives "_09" and measure 9 gives "_10" without the added zero. holds_measure_number relies on
// the two digits and on the "_" or the end after them.
std::string numbered(std::string name, int measure, std::string_view label) {
  name += '_';
  if (measure < 9) name += '0';
  name += std::to_string(measure + 1);
  const std::string label_piece = file_name_piece(label);
  // A piece of just "_" stands for a label with nothing usable in it, so the name ends at the
  // number.
  if (label_piece != "_") name += "_" + label_piece;
  return name + std::string(svg_suffix);
}

bool allowed_in_name(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// True when some piece of the stem after its first "_" is a measure number 01 to 23.
bool holds_measure_number(std::string_view stem) {
  // Each "_" is tried in turn because a slug may hold some itself: in "a_b_07_PGA" the piece
  // "b_07_PGA" fails and "07_PGA" gives 7.
  for (std::size_t at = stem.find('_'); at != std::string_view::npos; at = stem.find('_', at + 1)) {
    const std::string_view rest = stem.substr(at + 1);
    // The size is tested before any character is read, and rest[2] is reached only when there is a
    // third one.
    const bool two_digits = rest.size() >= 2 && rest[0] >= '0' && rest[0] <= '2' &&
                            rest[1] >= '0' && rest[1] <= '9' &&
                            (rest.size() == 2 || rest[2] == '_');
    if (!two_digits) continue;
    const int n = (rest[0] - '0') * 10 + (rest[1] - '0');
    // The digit test lets 00 and 24 to 29 through; they are refused here and the search goes on.
    if (n >= 1 && n <= layout::measures_per_block) return true;
  }
  return false;
}

std::string first_bytes(const fs::path& file, std::size_t n) {
  return files::file_bytes(file, 0, n);
}

}  // namespace

std::string measure_figure_name(std::string_view slug, int measure, std::string_view label) {
  return numbered(std::string(slug), measure, label);
}

std::string spectra_figure_name(std::string_view slug) {
  return std::string(slug) + std::string(spectra_suffix) + std::string(svg_suffix);
}

std::string sites_figure_name(int measure, std::string_view label) {
  return numbered(std::string(sites_prefix), measure, label);
}

std::string trellis_figure_name(std::string_view slug) {
  return std::string(slug) + std::string(trellis_suffix) + std::string(svg_suffix);
}

std::string scaling_figure_name(std::string_view slug) {
  return std::string(scaling_prefix) + std::string(slug) + std::string(svg_suffix);
}

// The last four characters are cut off without a look at them, so `figure_name` must end in
// ".svg".
std::string table_name(std::string_view figure_name) {
  return std::string(figure_name.substr(0, figure_name.size() - svg_suffix.size())) +
         std::string(csv_suffix);
}

bool is_figure_name(std::string_view name) {
  if (!name.ends_with(svg_suffix)) return false;
  const std::string_view stem = name.substr(0, name.size() - svg_suffix.size());
  if (stem.empty() || stem.find_first_of("/\\") != std::string_view::npos) return false;
  for (const char c : stem) {
    if (!allowed_in_name(c)) return false;
  }
  // The stem must be longer than the suffix, so "_spectra.svg", with no slug before it, is
  // refused.
  const auto ends_with = [&](std::string_view suffix) {
    return stem.size() > suffix.size() && stem.ends_with(suffix);
  };
  return ends_with(spectra_suffix) || ends_with(trellis_suffix) ||
         (stem.size() > scaling_prefix.size() && stem.starts_with(scaling_prefix)) ||
         holds_measure_number(stem);
}

bool is_table_name(std::string_view name) {
  if (!name.ends_with(csv_suffix)) return false;
  // A table is judged by the figure it would stand beside: "x_spectra.csv" passes because
  // "x_spectra.svg" does.
  return is_figure_name(std::string(name.substr(0, name.size() - csv_suffix.size())) +
                        std::string(svg_suffix));
}

bool begins_as(const fs::path& file, std::string_view opening) {
  // A head shorter than the opening counts only if it is the whole file, hence the comparison with
  // the file's size. An empty file passes, as every opening starts with "".
  const std::string head = first_bytes(file, opening.size());
  return head.size() == opening.size()
             ? head == opening
             : files::size_of(file) == head.size() && opening.starts_with(head);
}

bool written_by_plot(const fs::path& file) {
  // Links are not followed here, so a link is refused even when it leads to a file that would
  // pass.
  if (files::own_kind_of(file) != files::Kind::regular) return false;
  const std::string name = file.filename().string();
  const auto begins_as_one_of = [&](const auto& openings) {
    return std::any_of(std::begin(openings), std::end(openings),
                       [&](std::string_view opening) { return begins_as(file, opening); });
  };
  if (is_figure_name(name)) {
    const std::string head = first_bytes(file, 400);
    // Fewer than 400 bytes means the file may end inside its opening, and only then is the looser
    // test for a cut figure tried.
    return begins_like_own_svg(head) || (head.size() < 400 && begins_like_own_svg_cut_short(head));
  }
  if (name == index_file_name) return begins_as(file, index_page_opening);
  if (is_table_name(name)) return begins_as_one_of(table_headers);
  // csv_file_name holds no measure number and none of the figure patterns, so is_table_name
  // refuses it and it is compared with its own headers here.
  if (name == csv_file_name) return begins_as_one_of(csv_headers);
  return false;
}

std::vector<std::string> remove_earlier_output(const fs::path& folder,
                                               const std::set<std::string>& keep,
                                               std::vector<std::string>& problems) {
  std::vector<fs::path> ours;
  std::string error;
  for (const fs::path& entry : files::folder_entries(folder, error)) {
    // `keep` holds bare file names, and it is asked first so that a kept file is not opened.
    if (keep.count(entry.filename().string()) == 0 && written_by_plot(entry)) {
      ours.push_back(entry);
    }
  }
  std::vector<std::string> removed;
  for (const fs::path& file : ours) {
    // One failure does not stop the rest. remove_file also succeeds for a file that has already
    // gone, so its name is returned as removed too.
    if (files::remove_file(file, error)) {
      removed.push_back(file.filename().string());
    } else {
      problems.push_back(file.filename().string() +
                         ", written by an earlier call, cannot be removed: " + error);
    }
  }
  return removed;
}

}  // namespace gmimp::plot
