/*
 * Compares grid files across scenarios: groups them by site class, draws a figure per measure and
 * a trellis for each class, then figures of the median against magnitude that bring the classes
 * together. draw_comparison takes the map from by_site_class and walks it twice, through
 * draw_site_class and then draw_scaling; a class's position in that map goes into its style, so
 * both walks have to count alike. Curves come from bins collected earlier, while ComparisonTables
 * reads the files again to copy their numbers as text. The pointers passed around point into
 * Collected, which has to outlive them.
 */
#include "plot/compare_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "plot/attenuation_figure.h"
#include "plot/label_period.h"
#include "plot/measure_units.h"
#include "plot/output_files.h"
#include "plot/period_figure.h"
#include "plot/scaling_figure.h"
#include "plot/site_class_order.h"
#include "plot/svg_text.h"
#include "plot/tidy_csv.h"
#include "results/result_reading.h"

namespace gmimp::plot {
namespace fs = std::filesystem;
namespace {

// A record holds its values in three blocks of n, so measure i of block b is value i + b * n.
// Measure indices run from 0 to n - 1.
constexpr int n = layout::measures_per_block;

// One grid file in a comparison, with the scenario its legend names.
struct Compared {
  // Not owned: it points to a grid held by Collected.
  const GridCollector* grid;
  Scenario scenario;
  std::string legend;
};

// The number that the text of a magnitude begins with ("7.0", "6.5"), NaN when it
// begins with none: the decimal std::from_chars would take (a minus, digits with at most
// one point, an exponent), read by strtod, which the WebAssembly build has where it has
// no floating-point std::from_chars (the program sets no locale, so the point is '.').
double magnitude(const std::string& mw) {
  // Returns the index of the first character at or after `at` that is no digit, and `at` itself
  // when there is none to skip, so a result greater than the start means that at least one digit
  // was found.
  const auto digits_from = [&mw](std::size_t at) {
    while (at < mw.size() && mw[at] >= '0' && mw[at] <= '9') ++at;
    return at;
  };
  // A minus is the one sign taken here; text that begins with '+' or a blank ends as NaN.
  const std::size_t start = mw.starts_with('-') ? 1 : 0;
  std::size_t end = digits_from(start);
  bool digits = end > start;
  // Digits on either side of the point are enough: "7." and ".5" are numbers, a point alone is
  // not.
  if (end < mw.size() && mw[end] == '.') {
    const std::size_t fraction_end = digits_from(end + 1);
    digits = digits || fraction_end > end + 1;
    end = fraction_end;
  }
  if (!digits) return NAN;
  // The exponent counts when at least one digit follows it; otherwise the number ends before the
  // 'e', so "6.5e+" reads as 6.5.
  if (end < mw.size() && (mw[end] == 'e' || mw[end] == 'E')) {
    const std::size_t sign = end + 1 < mw.size() && (mw[end + 1] == '-' || mw[end + 1] == '+');
    const std::size_t exponent_end = digits_from(end + 1 + sign);
    if (exponent_end > end + 1 + sign) end = exponent_end;
  }
  // Cutting the text at `end` keeps strtod from taking forms of its own: "0x1F" gives 0 here,
  // where strtod on the whole text would read 31.
  return std::strtod(mw.substr(0, end).c_str(), nullptr);
}

// The files by site class, each class's files by magnitude, then codes, then name.
std::map<std::string, std::vector<Compared>, bool (*)(std::string_view, std::string_view)>
by_site_class(const Collected& c) {
  // The comparison is a function pointer, so it has to be passed in; a map made without it would
  // call a null pointer. Its order is the order of the page's sections and of the positions given
  // to the classes.
  std::map<std::string, std::vector<Compared>, bool (*)(std::string_view, std::string_view)>
      classes(&site_class_before);
  for (const auto& [scenario, grids] : c.scenarios) {
    for (const auto& grid : grids) {
      classes[grid->scenario.site_class].push_back({grid.get(), scenario,
                                                    "Mw " + scenario.mw + " \u00B7 " +
                                                        scenario.event_type + " \u00B7 " +
                                                        scenario.fault_type});
    }
  }
  for (auto& [site_class, files] : classes) {
    // Magnitudes compare as numbers, so "10.0" follows "9.5" although its text sorts first. "7"
    // and "7.0" are equal and fall through to the codes and the file name, as does a pair in which
    // either magnitude is NaN.
    std::stable_sort(files.begin(), files.end(), [](const Compared& a, const Compared& b) {
      const double ma = magnitude(a.scenario.mw), mb = magnitude(b.scenario.mw);
      if (ma != mb && !std::isnan(ma) && !std::isnan(mb)) return ma < mb;
      return std::tie(a.scenario.event_type, a.scenario.fault_type, a.grid->file) <
             std::tie(b.scenario.event_type, b.scenario.fault_type, b.grid->file);
    });
    // Files of one scenario from different folders: each its own legend line.
    std::map<std::string, int> seen;
    // Runs after the sort so that the numbering follows the drawing order: of three equal legends
    // the first stays plain, the others end in " (2)" and " (3)". The count is kept under the
    // legend without its suffix.
    for (Compared& f : files) {
      if (++seen[f.legend] > 1) f.legend += " (" + std::to_string(seen[f.legend]) + ")";
    }
  }
  return classes;
}

// REQUIRES: `files` is not empty, since label and unit come from its first file. `measure` is an
// index into the labels and is applied to the other files by position.
AttenuationFigure comparison_figure(const std::vector<Compared>& files,
                                    const std::string& site_class, int position, int measure,
                                    const PlotOptions& options) {
  const MeasureLabels& labels = files.front().grid->labels;
  AttenuationFigure figure;
  figure.measure = measure;
  figure.measure_label = labels[measure];
  figure.unit = unit_of(labels[measure], options.units);
  figure.subtitle = "Site class " + (site_class.empty() ? std::string("(blank)") : site_class) +
                    " \u00B7 " +
                    count_text(static_cast<std::int64_t>(files.size()), "scenario", "scenarios");
  figure.legend_title = "Scenario";
  figure.epsilon = options.epsilon;
  // One colour serves all curves, and the style varies with k alone. As `files` keeps its order
  // from figure to figure, a scenario looks the same in each measure's figure.
  const std::string_view colour = site_class_style(site_class, position).colour;
  for (std::size_t k = 0; k < files.size(); ++k) {
    // The curve keeps a pointer to the grid's bins, so copying a figure, as the trellis does,
    // leaves the points uncopied.
    figure.curves.push_back(
        {files[k].legend, scenario_style(static_cast<int>(k), colour), &files[k].grid->bins});
  }
  return figure;
}

// The tables beside a site class's figures, one per measure and one of the trellis's
// measures, filled by reading the files again, each line's fields as written.
class ComparisonTables : public RecordSink {
 public:
  ComparisonTables(FigureWriter& writer, RunReport& report) : writer_(writer), report_(report) {}
  ComparisonTables(const ComparisonTables&) = delete;
  ComparisonTables& operator=(const ComparisonTables&) = delete;
  // Covers leaving by an exception. After an explicit close() there are no tables left, so the
  // second call does nothing.
  ~ComparisonTables() override { close(); }

  // Opens the table `name` for the measures `measures`; nothing when it may not be written.
  void open(const std::string& name, std::vector<int> measures) {
    StagedFile* file = writer_.open(name);
    if (file == nullptr) return;
    // The buffer starts with the header line, so a table has its header even when no record
    // follows.
    tables_.push_back({file, std::string(comparison_csv_header), std::move(measures)});
  }

  // Adds one file's records to the tables open at this moment, so each open() has to come first.
  // The five leading columns are the same for the whole file and are built once; on_record puts
  // them before each row.
  void read(const Compared& file) {
    const GridScenario& s = file.grid->scenario;
    prefix_.clear();
    for (const std::string_view field :
         {std::string_view(file.grid->file), magnitude_text(s.mw), std::string_view(s.event_type),
          std::string_view(s.fault_type), std::string_view(s.site_class)}) {
      append_csv_field(prefix_, field);
      prefix_ += ',';
    }
    // Calls back into on_header and on_record. A problem is reported under the file's name and
    // does not stop the caller's loop; rows already added stay in the tables.
    const ReadProblem problem = read_result_file(file.grid->path, *this);
    if (!problem.ok()) report_.problem(exit_data_error, problem.text(file.grid->file));
  }

  // Replaced for each file, so the measure column shows the name that file itself uses, even where
  // it differs from the first file's.
  void on_header(const ResultHeader& header) override { labels_ = header.labels; }

  // Turns one line of a file into one row per measure in each table: a trellis table of measures
  // {0, 4, 9} gains three rows, the table of a single measure one.
  void on_record(const ResultRecord& record) override {
    const std::string_view rrup = rrup_text(ResultKind::grid, record.line);
    for (Table& table : tables_) {
      for (const int i : table.measures) {
        table.buffer += prefix_;
        table.buffer += rrup;
        table.buffer += ',';
        append_csv_field(table.buffer, labels_[i]);
        // The blocks fill the header's median, median_minus_sigma and median_plus_sigma in turn:
        // for measure 2 these are values 2, 2 + n and 2 + 2n.
        for (int block = 0; block < 3; ++block) {
          table.buffer += ',';
          table.buffer += value_text(ResultKind::grid, record.line, i + block * n);
        }
        table.buffer += '\n';
      }
      // Writes out once more than 1 MiB (1,048,576 bytes) is waiting, which bounds the memory per
      // table however long the files are. The check follows whole rows, so the buffer may run
      // slightly past the limit.
      if (table.buffer.size() > (std::size_t{1} << 20)) flush(table);
    }
  }

  // A table that cannot be written all is the call's failure (StagedOutput::failure).
  void close() {
    for (Table& table : tables_) {
      flush(table);
      table.file->close();
    }
    tables_.clear();
  }

 private:
  struct Table {
    StagedFile* file;
    // Rows not yet written to the file.
    std::string buffer;
    std::vector<int> measures;
  };

  static void flush(Table& table) {
    table.file->write(table.buffer);
    table.buffer.clear();
  }

  FigureWriter& writer_;
  RunReport& report_;
  std::vector<Table> tables_;
  // The leading CSV fields of the file being read, with a trailing comma.
  std::string prefix_;
  MeasureLabels labels_;
};

// Draws the figures first and opens a table for each one written, then reads every file once to
// fill all tables together, instead of once per table. REQUIRES: `files` is not empty.
IndexSection draw_site_class(const std::string& site_class, int position,
                             const std::vector<Compared>& files, const PlotOptions& options,
                             FigureWriter& writer, RunReport& report) {
  const MeasureLabels& labels = files.front().grid->labels;
  for (const Compared& f : files) {
    // Reported with exit_success: the differing file is still drawn, under the first file's
    // labels.
    if (f.grid->labels != labels) {
      report.problem(exit_success, f.grid->file + " names its measures otherwise than " +
                                       files.front().grid->file +
                                       "; measures are matched by their position");
    }
  }
  const std::string shown = site_class.empty() ? std::string("(blank)") : site_class;
  // The file name gets "blank" without the parentheses that the headings show.
  const std::string slug = "compare_" + file_name_piece(site_class.empty() ? "blank" : site_class);
  IndexSection section;
  section.heading = "Site class " + shown + ": " +
                    count_text(static_cast<std::int64_t>(files.size()), "scenario", "scenarios") +
                    " compared";
  section.intro =
      "One curve per scenario (Mw \u00B7 event type \u00B7 fault type), all in the colour of "
      "site class " +
      shown +
      "; the scenarios differ by dash, marker and hatching. "
      "Beside each figure a CSV of its numbers, as the files have them.";
  ComparisonTables tables(writer, report);
  const std::vector<int> trellis = trellis_measures(labels);
  std::vector<AttenuationFigure> panels;
  for (int m = 0; m < n; ++m) {
    const AttenuationFigure figure = comparison_figure(files, site_class, position, m, options);
    // Kept before the figure is written, so a measure whose own figure could not be written still
    // has its panel in the trellis.
    if (std::find(trellis.begin(), trellis.end(), m) != trellis.end()) panels.push_back(figure);
    const std::string name = measure_figure_name(slug, m, labels[m]);
    // A figure that was not written gets neither a table nor an entry on the page.
    if (!writer.write(name, attenuation_svg(figure))) continue;
    tables.open(table_name(name), {m});
    section.figures.push_back({name, labels[m] + " against distance, site class " + shown,
                               with_unit(labels[m], figure.unit) +
                                   " against rupture distance, site class " + shown +
                                   ", one curve per scenario: " + band_caption(options.epsilon) +
                                   " Its numbers: " + table_name(name) + ".",
                               false});
  }
  const std::string trellis_name = trellis_figure_name(slug);
  if (writer.write(trellis_name, trellis_svg(panels, "Scenarios compared, site class " + shown,
                                             panels.empty() ? "" : panels.front().subtitle))) {
    tables.open(table_name(trellis_name), trellis);
    // Drawn last, because it needs the panels gathered above, but placed first in the section.
    section.figures.insert(section.figures.begin(),
                           {trellis_name, "Trellis, site class " + shown,
                            "Several measures side by side, site class " + shown +
                                ", one curve per scenario as in the figures below. Its numbers: " +
                                table_name(trellis_name) + ".",
                            true});
  }
  // Has to follow the last open(): a table opened later would lack the rows of files already read.
  for (const Compared& f : files) tables.read(f);
  tables.close();
  return section;
}

// The magnitude-scaling figures: per event and fault type with two magnitudes or more.
void draw_scaling(const std::map<std::string, std::vector<Compared>,
                                 bool (*)(std::string_view, std::string_view)>& classes,
                  const PlotOptions& options, FigureWriter& writer, IndexSection& section) {
  // Keyed by event type and fault type, so one figure gathers the files of all site classes with
  // that pair of codes.
  std::map<std::pair<std::string, std::string>, ScalingFigure> figures;
  // Counts classes as draw_comparison does, which gives a class the same position, and so the same
  // style input, in both kinds of figure.
  int position = 0;
  for (const auto& [class_code, files] : classes) {
    const std::string& site_class = class_code;  // a variable the lambdas below can capture
    const std::vector<int> measures = trellis_measures(files.front().grid->labels);
    for (const Compared& f : files) {
      ScalingFigure& figure = figures[{f.scenario.event_type, f.scenario.fault_type}];
      figure.event_type = f.scenario.event_type;
      figure.fault_type = f.scenario.fault_type;
      // The first file to reach a figure sets its panels and their labels; files of later classes
      // add to these by position.
      if (figure.panels.empty()) {
        for (const int m : measures) {
          figure.panels.push_back(
              {f.grid->labels[m], unit_of(f.grid->labels[m], options.units), {}});
        }
      }
      // Bounded by both lists, since the figure's panels may come from another class whose labels
      // gave a different number of trellis measures.
      for (std::size_t p = 0; p < figure.panels.size() && p < measures.size(); ++p) {
        for (int slot = 0; slot < 3; ++slot) {
          auto& curves = figure.panels[p].curves;
          auto curve = std::find_if(curves.begin(), curves.end(), [&](const ScalingCurve& c) {
            return c.site_class == site_class && c.slot == slot;
          });
          // One curve per site class and distance slot. insert may move the vector's elements, so
          // its returned iterator replaces the old one.
          if (curve == curves.end())
            curve = curves.insert(curves.end(), {site_class, position, slot, {}});
          const auto values = values_at_distance(*f.grid, slot, measures[p]);
          // Without values at this distance the file adds no point, though its curve exists and
          // may stay empty.
          if (values) {
            curve->points.push_back(
                {magnitude(f.scenario.mw), (*values)[0], (*values)[1], (*values)[2], f.grid->file});
          }
        }
      }
    }
    ++position;
  }
  for (auto& [codes, figure] : figures) {
    // Counts distinct magnitudes among the points actually placed: two files of Mw 7.0 count as
    // one and give no figure, while 6.5 and 7.0 give one.
    std::set<double> magnitudes;
    for (const ScalingPanel& panel : figure.panels) {
      for (const ScalingCurve& curve : panel.curves) {
        for (const ScalingPoint& p : curve.points) magnitudes.insert(p.mw);
      }
    }
    if (magnitudes.size() < 2) continue;
    const std::string name = scaling_figure_name(file_name_piece(codes.first + "-" + codes.second));
    if (!writer.write(name, scaling_svg(figure))) continue;
    writer.write(table_name(name), scaling_csv(figure));
    section.figures.push_back(
        {name, "Magnitude scaling, event type " + codes.first + ", fault type " + codes.second,
         "Median against Mw at 10, 30 and 100 km, one point per scenario of event type " +
             codes.first + " and fault type " + codes.second +
             " (between the grid distances around each distance, ln value linear in ln distance); "
             "colour: the "
             "site class, line style and marker: the distance. Its numbers: " +
             table_name(name) + ".",
         true});
  }
}

}  // namespace

// Gathers candidates in order of preference, then sorts them. The same labels give the same list,
// which lets draw_scaling pair panels with measures by index.
std::vector<int> trellis_measures(const MeasureLabels& labels) {
  std::vector<int> chosen;
  const auto take = [&](int i) {
    // Ignores -1, the mark for nothing found, and a measure already chosen.
    if (i >= 0 && std::find(chosen.begin(), chosen.end(), i) == chosen.end()) chosen.push_back(i);
  };
  const SpectraContent content = spectra_content(labels);
  for (const int i : content.peak_acceleration) take(i);
  for (int i = 0; i < n; ++i) {
    if (verification_column(labels[i]) == "pgv") take(i);
  }
  for (const double target : {0.2, 1.0, 3.0}) {
    int best = -1;
    double best_score = INFINITY;
    for (std::size_t k = 0; k < content.periods.size(); ++k) {
      // Distance is measured on a log scale, by ratio: for target 1.0, period 1.6 (score 0.47)
      // beats 0.5 (score 0.69), although 0.5 is nearer by subtraction. On a tie the earlier period
      // stays.
      const double score = std::abs(std::log(content.periods[k] / target));
      if (score < best_score) {
        best_score = score;
        best = content.periodic[k];
      }
    }
    // One period may be nearest to several targets and still enters once; with no periods at all,
    // best is still -1 and nothing is added.
    take(best);
  }
  // Fills up to three from the first columns when fewer were found: {4} becomes {4, 0, 1}, and the
  // sort makes it {0, 1, 4}.
  for (int i = 0; chosen.size() < 3 && i < n; ++i) take(i);
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

std::vector<IndexSection> draw_comparison(Collected& collected, const PlotOptions& options,
                                          FigureWriter& writer, RunReport& report) {
  const auto classes = by_site_class(collected);
  std::vector<IndexSection> sections;
  // Room for one section per class and the scaling section.
  sections.reserve(classes.size() + 1);
  int position = 0;
  for (const auto& [site_class, files] : classes) {
    sections.push_back(draw_site_class(site_class, position++, files, options, writer, report));
  }
  IndexSection scaling;
  scaling.heading = "Magnitude scaling";
  scaling.intro = "For each event and fault type of two magnitudes or more.";
  draw_scaling(classes, options, writer, scaling);
  // With no event and fault type of two magnitudes the page has no scaling section, rather than an
  // empty one.
  if (!scaling.figures.empty()) sections.push_back(scaling);
  return sections;
}

}  // namespace gmimp::plot
