// The figures beyond one scenario: --compare with its trellis, magnitude scaling and the
// tables beside them, --epsilon, --periods, --verification; and what every figure must
// keep: a colour that means the site class alone, markers inside the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "plot/figure_style.h"
#include "plot/plot_error.h"
#include "plot/plot_run.h"
#include "plot/sites_figure.h"
#include "sample_results.h"
#include "test_support/run_program.h"
#include "test_support/xml_check.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::quiet_run;

// Splits at every comma and line feed with no notion of quotes, so a quoted field holding a comma
// would come apart. The header is row 0, an empty line gives a row without fields, an empty field
// after a final comma is dropped, and a carriage return would stay on the last field.
std::vector<std::vector<std::string>> csv_rows(const fs::path& file) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(testing::read_bytes(file));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream fields_in(line);
    for (std::string field; std::getline(fields_in, field, ',');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

// Reads the leading number and ignores what follows it; text that is no number gives 0 rather than
// a failure.
double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The strokes and fills of colour `colour` in an SVG.
int uses_of(const std::string& svg, std::string_view colour) {
  // Counts attributes, not elements: a shape with both its stroke and its fill in the colour adds
  // 2. The closing quote is part of the search text and letter case matters, so the colour must be
  // spelled exactly as the SVG has it.
  int n = 0;
  for (const std::string attribute : {"stroke=\"", "fill=\""}) {
    const std::string wanted = attribute + std::string(colour) + "\"";
    for (std::size_t at = svg.find(wanted); at != std::string::npos; at = svg.find(wanted, at + 1))
      ++n;
  }
  return n;
}

constexpr std::string_view class_i = "#0072B2", class_ii = "#D55E00", class_iii = "#009E73";

// Results of four scenarios at 50 distances, Mw 5.5, 6.5 and 7.5 of M-SS and Mw 6.5 of M-TF, for
// three site classes: twelve grid files. Row counts in the tests are built from these numbers, so
// another run added here changes them all.
class Comparison : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = dir_.path() / "output";
    for (const float mw : {5.5f, 6.5f, 7.5f})
      testing::write_plausible_run(folder_, mw, "M", "SS", 50, false);
    testing::write_plausible_run(folder_, 6.5f, "M", "TF", 50, true);
    options_.input = folder_;
    options_.compare = true;
  }
  testing::TempDir dir_;
  fs::path folder_;
  // Comparison is switched on in SetUp; tests of figures for a single scenario must switch it off
  // before they call quiet_run.
  PlotOptions options_;
};

TEST_F(Comparison, EveryScenarioOnSharedAxesPerSiteClassWithItsNumbersBeside) {
  ASSERT_EQ(quiet_run(options_), exit_success);
  const fs::path plots = folder_ / "plots";
  for (const char* site_class : {"I", "II", "III"}) {
    for (const char* figure : {"_01_PGA.svg", "_23_SA_6s.svg", "_trellis.svg"}) {
      const fs::path file = plots / ("compare_" + std::string(site_class) + figure);
      ASSERT_TRUE(fs::exists(file)) << file;
      EXPECT_EQ(testing::check_xml(testing::read_bytes(file)).error, "") << file;
      // The path is copied because replace_extension alters the object it is called on.
      EXPECT_TRUE(fs::exists(fs::path(file).replace_extension(".csv"))) << file;
    }
  }
  const std::string pga = testing::read_bytes(plots / "compare_II_01_PGA.svg");
  const testing::XmlCheck xml = testing::check_xml(pga);
  EXPECT_EQ(testing::count_elements(xml, "g", "scenario"), 4);
  for (const char* legend : {">Mw 5.5 \u00B7 M \u00B7 SS<", ">Mw 6.5 \u00B7 M \u00B7 SS<",
                             ">Mw 6.5 \u00B7 M \u00B7 TF<", ">Mw 7.5 \u00B7 M \u00B7 SS<"}) {
    EXPECT_NE(pga.find(legend), std::string::npos) << legend;
  }
  // All four in site class II's colour, none in another class's.
  EXPECT_GT(uses_of(pga, class_ii), 12);
  // Neither count can be negative, so a sum of 0 means that both are 0.
  EXPECT_EQ(uses_of(pga, class_i) + uses_of(pga, class_iii), 0);

  // The table: every line of the four files, the fields as the files have them.
  const auto rows = csv_rows(plots / "compare_II_01_PGA.csv");
  // One header and 4 files of 50 distances: 201 rows.
  ASSERT_EQ(rows.size(), 1 + 4 * 50u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"file", "mw", "event_type", "fault_type",
                                               "site_class", "rrup", "measure", "median",
                                               "median_minus_sigma", "median_plus_sigma"}));
  const std::vector<float> grid = testing::log_grid(1, 200, 50);
  // The values come in blocks of 23 measures: medians from index 0, medians minus sigma from 23,
  // medians plus sigma from 46. PGA is first in its block, hence 0, 23 and 46 below. Row 1 is the
  // nearest distance of the lowest magnitude.
  const testing::Values first = testing::plausible_values(5.5f, "II", grid[0]);
  EXPECT_EQ(rows[1], (std::vector<std::string>{
                         "GMIMPs_5.5-M-SS-II.dat", "5.5", "M", "SS", "II", "0.1000000E+01", "PGA",
                         testing::e15_7(first[0]).substr(2), testing::e15_7(first[23]).substr(2),
                         testing::e15_7(first[46]).substr(2)}));
  // The trellis: PGA, PGV, SA(0.2s), SA(1s) and SA(3s).
  EXPECT_EQ(csv_rows(plots / "compare_II_trellis.csv").size(), 1 + 5 * 4 * 50u);
}

TEST_F(Comparison, MagnitudeScalingAtTheDistancesBetweenGridLines) {
  ASSERT_EQ(quiet_run(options_), exit_success);
  const fs::path plots = folder_ / "plots";
  EXPECT_FALSE(fs::exists(plots / "magnitude_scaling_M-TF.svg"));  // one magnitude only
  ASSERT_TRUE(fs::exists(plots / "magnitude_scaling_M-SS.svg"));
  const auto rows = csv_rows(plots / "magnitude_scaling_M-SS.csv");
  // 5 measures x 3 site classes x 3 distances x 3 magnitudes.
  ASSERT_EQ(rows.size(), 1 + 5 * 3 * 3 * 3u);
  // PGA of class I at 30 km and Mw 6.5: ln PGA linear in ln R between the grid lines.
  const std::vector<float> grid = testing::log_grid(1, 200, 50);
  // Finds the grid lines on either side of 30 km: afterwards grid[j] < 30 <= grid[j + 1]. The loop
  // has no bound of its own and relies on the grid reaching beyond 30.
  std::size_t j = 0;
  while (grid[j + 1] < 30) ++j;
  // PGA at a grid line, computed afresh instead of read from the result file, so the expected
  // value does not depend on the program's reader.
  const auto value = [](float r) {
    return static_cast<double>(testing::plausible_values(6.5f, "I", r)[0]);
  };
  // The share of the way from grid[j] to grid[j + 1], measured in ln R. With 50 points evenly
  // spaced in ln R from 1 to 200, j is 31, the lines lie near 28.6 and 31.8 km, and w is about
  // 0.455.
  const double w = std::log(30 / grid[j]) / std::log(grid[j + 1] / static_cast<double>(grid[j]));
  const double expected = std::exp(std::log(value(grid[j])) +
                                   w * (std::log(value(grid[j + 1])) - std::log(value(grid[j]))));
  bool found = false;
  for (const auto& row : rows) {
    if (row[0] == "PGA" && row[1] == "I" && row[2] == "30" && row[3] == "6.5") {
      // A field with seven digits can be off by 5e-7 of its value (0.5e-7 in 0.1). The bound
      // leaves room for that rounding in the file values and for float arithmetic.
      EXPECT_NEAR(number(row[4]), expected, expected * 2e-6);
      found = true;
    }
  }
  // Without this the test would pass when no row matched the four texts above.
  EXPECT_TRUE(found);
}

TEST_F(Comparison, NamedFilesOfOneScenarioFromTwoFoldersEachGetALegendLine) {
  const fs::path other = dir_.path() / "other";
  // The same scenario and file names as in folder_, but 20 distances instead of 50, so the two
  // curves have grids of different length.
  testing::write_plausible_run(other, 6.5f, "M", "SS", 20, false);
  const ProgramRun run = testing::run_program(
      GMIMP_PLOT_EXECUTABLE,
      {"--compare", "-q", "--out", (dir_.path() / "figures").string(),
       (folder_ / "GMIMPs_6.5-M-SS-II.dat").string(), (other / "GMIMPs_6.5-M-SS-II.dat").string()},
      dir_.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string pga = testing::read_bytes(dir_.path() / "figures" / "compare_II_01_PGA.svg");
  EXPECT_NE(pga.find(">Mw 6.5 \u00B7 M \u00B7 SS<"), std::string::npos);
  // Both files would have the same legend text; the second is told apart by a number.
  EXPECT_NE(pga.find(">Mw 6.5 \u00B7 M \u00B7 SS (2)<"), std::string::npos);

  const ProgramRun missing = testing::run_program(
      GMIMP_PLOT_EXECUTABLE,
      {"--compare", (folder_ / "GMIMPs_6.5-M-SS-II.dat").string(), "none.dat"}, dir_.path());
  EXPECT_EQ(missing.exit_status, 2);
  EXPECT_NE(missing.err.find("no result file \"none.dat\""), std::string::npos) << missing.err;
}

TEST_F(Comparison, EpsilonBandsAndPercentilesInFiguresAndCaptions) {
  options_.compare = false;
  options_.all = true;
  options_.epsilon = 2;
  ASSERT_EQ(quiet_run(options_), exit_success);
  const fs::path plots = folder_ / "plots";
  const std::string pga = testing::read_bytes(plots / "6.5-M-SS_01_PGA.svg");
  // Three paths for the three site classes of the scenario.
  EXPECT_EQ(testing::count_elements(testing::check_xml(pga), "path", "epsilon"), 3);
  // The normal distribution has 2.275 % below -2 sigma and 97.725 % below +2 sigma; at one sigma
  // it is 15.87 % and 84.13 %, hence 16th and 84th.
  EXPECT_NE(pga.find(">2.3rd and 97.7th percentiles<"), std::string::npos);
  EXPECT_NE(pga.find(">16th and 84th percentiles<"), std::string::npos);
  const std::string html = testing::read_bytes(plots / "index.html");
  EXPECT_NE(html.find("are the 16th and 84th percentiles"), std::string::npos);
  EXPECT_NE(html.find("e^\u00B12\u03C3, the 2.3rd and 97.7th percentiles"), std::string::npos);

  // Zero, a negative number, text, a number too large, and nan, which a check written as "too
  // small or too large" would let through because nan compares false with both bounds.
  for (const char* bad : {"0", "-1", "x", "11", "nan"}) {
    const ProgramRun run =
        testing::run_program(GMIMP_PLOT_EXECUTABLE, {"--epsilon", bad}, dir_.path());
    EXPECT_EQ(run.exit_status, 2) << bad;
    EXPECT_NE(run.err.find("option --epsilon needs a number"), std::string::npos) << run.err;
  }
}

TEST_F(Comparison, SpectraAtChosenPeriodsAreInterpolatedAndTabled) {
  options_.compare = false;
  // One period between two of the files' spectral periods and one that is itself among them, to
  // cover interpolation and direct use.
  options_.periods = {0.35, 1.0};
  ASSERT_EQ(quiet_run(options_), exit_success);
  const auto rows = csv_rows(folder_ / "plots" / "6.5-M-TF_spectra.csv");
  ASSERT_EQ(rows.size(), 1 + 3 * 3 * 2u);  // 3 classes, 3 distances, 2 periods
  // At 1 s the file's own SA(1s); at 0.35 s between SA(0.3s) and SA(0.4s), in log-log.
  int checked = 0;
  for (const auto& row : rows) {
    if (row[0] != "I") continue;
    ++checked;
    const auto r = static_cast<float>(number(row[1]));  // a grid line, to 7 digits
    const testing::Values v = testing::plausible_values(6.5f, "I", r);
    const double at = number(row[2]);
    // Index 16 is SA(1s), 10 is SA(0.3s) and 11 is SA(0.4s). For 0.35 s the weight of SA(0.4s) is
    // ln(0.35/0.3) / ln(0.4/0.3) = 0.154 / 0.288, about 0.536.
    const double want =
        at == 1.0 ? v[16]
                  : std::exp(std::log(v[10]) + std::log(0.35 / 0.3) / std::log(0.4 / 0.3) *
                                                   (std::log(v[11]) - std::log(v[10])));
    EXPECT_NEAR(number(row[3]), want, want * 2e-6) << at;
  }
  // Three distances at two periods; the count keeps the loop from passing without having compared
  // a row.
  EXPECT_EQ(checked, 3 * 2);
  struct Case {
    const char* periods;
    const char* message;
  };
  // The first is a well-formed period that the files do not cover, and its message names their
  // range. The others are refused as text: a word in the list, a spacing of a single point, and a
  // period of zero.
  for (const Case& c :
       {Case{"10", "--periods 10 s: outside the spectral periods of the files, 0.04 to 6 s"},
        Case{"0.1,x", "option --periods needs periods in seconds"},
        Case{"0.1:1:1", "option --periods needs periods in seconds"},
        Case{"0,1", "option --periods needs periods in seconds"}}) {
    const ProgramRun run = testing::run_program(
        GMIMP_PLOT_EXECUTABLE, {"--periods", c.periods, folder_.string()}, dir_.path());
    EXPECT_EQ(run.exit_status, 2) << c.periods;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // First, last and count, spaced evenly in the logarithm: the middle of 0.1 and 10 is 1, where
  // linear spacing would give 5.05. The ends are compared exactly, so they must come out as given,
  // free of rounding from a power or exponential.
  const std::optional<std::vector<double>> spaced = parse_periods("0.1:10:3");
  ASSERT_TRUE(spaced && spaced->size() == 3);
  EXPECT_EQ((*spaced)[0], 0.1);
  EXPECT_NEAR((*spaced)[1], 1.0, 1e-15);
  EXPECT_EQ((*spaced)[2], 10.0);
}

TEST_F(Comparison, VerificationTablesHoldTheFilesValuesInTheEnginesLayout) {
  options_.compare = false;
  // A prefix, not a file: _MEAN.csv and _TOTAL_STDDEV.csv are appended to it.
  options_.verification = dir_.path() / "gmimp";
  ASSERT_EQ(quiet_run(options_), exit_success);
  const auto mean = csv_rows(dir_.path() / "gmimp_MEAN.csv");
  const auto stddev = csv_rows(dir_.path() / "gmimp_TOTAL_STDDEV.csv");
  ASSERT_EQ(mean.size(), 1 + 12 * 50u);  // the twelve grid files, in name order
  ASSERT_EQ(stddev.size(), mean.size());
  EXPECT_EQ(
      std::vector<std::string>(mean[0].begin(), mean[0].begin() + 10),
      (std::vector<std::string>{"rup_mag", "dist_rrup", "site_site_class", "rup_fault_type",
                                "rup_event_type", "result_type", "damping", "pga", "pgv", "0.04"}));
  // This also shows that the lines end in a bare line feed, since csv_rows would leave a carriage
  // return on the last field.
  EXPECT_EQ(mean[0].back(), "6.0");
  const float r = testing::log_grid(1, 200, 50)[0];
  const testing::Values v = testing::plausible_values(5.5f, "I", r);
  EXPECT_EQ(std::vector<std::string>(mean[1].begin(), mean[1].begin() + 8),
            (std::vector<std::string>{"5.5", "0.1000000E+01", "I", "SS", "M", "MEAN", "5",
                                      testing::e15_7(v[0]).substr(2)}));
  EXPECT_EQ(stddev[1][5], "TOTAL_STDDEV");
  // The standard deviation is in ln units, the logarithm of median plus sigma over median: 0.2
  // over a median of 0.1 would give ln 2 = 0.693.
  EXPECT_NEAR(number(stddev[1][7]), std::log(v[46] / v[0]), 1e-5);
}

TEST(Colours, ASiteClassHasItsColourInEveryFigureWhateverTheOtherClasses) {
  testing::TempDir dir;
  const fs::path output = dir.path() / "output";
  testing::write_plausible_run(output, 6.5f, "M", "SS", 30, true);
  fs::remove(output / "GMIMPs_6.5-M-SS-I.dat");  // classes II and III alone
  // A sites file of classes II and III alone, II first.
  std::string sites = testing::sites_header(testing::standard_labels()) + "\r\n";
  for (const char* site_class : {"II", "III"}) {
    sites += testing::sites_line(6.0f, "SS", site_class, 20.0f,
                                 testing::plausible_values(6.0f, site_class, 20.0f)) +
             "\r\n";
  }
  testing::write_bytes(output / "GMIMPs_specific_sites_siteclass.dat", sites);
  PlotOptions options;
  options.input = output;
  ASSERT_EQ(quiet_run(options), exit_success);
  for (const char* figure :
       {"6.5-M-SS_01_PGA.svg", "6.5-M-SS_spectra.svg", "specific_sites_01_PGA.svg"}) {
    const std::string svg = testing::read_bytes(output / "plots" / figure);
    EXPECT_GT(uses_of(svg, class_ii), 2) << figure;
    EXPECT_GT(uses_of(svg, class_iii), 2) << figure;
    EXPECT_EQ(uses_of(svg, class_i), 0) << figure;  // class I's colour means class I only
  }
}

// The longest dash of a dash pattern in pixels; 0 for a solid line.
double longest_dash(std::string_view dash) {
  double longest = 0;
  std::istringstream in{std::string(dash)};
  // Lengths alternate between dash and gap, beginning with a dash, and only dashes count: "2 6"
  // gives 2, "8 3 2 3" gives 8. Reading stops at the first text that is no number, so lengths must
  // be separated by blanks.
  bool is_dash = true;
  for (double length = 0; in >> length; is_dash = !is_dash) {
    if (is_dash) longest = std::max(longest, length);
  }
  return longest;
}

// A median or a sigma edge never looks like the dotted edge of an epsilon band, and each
// curve of one colour has a dash and a marker of its own.
TEST(LineStyles, NoCurveIsDottedLikeAnEpsilonEdgeAndNeighboursDiffer) {
  std::vector<SeriesStyle> site_classes, scenarios;
  for (const char* code : {"I", "II", "III", "IV", "V", "VI"}) {
    site_classes.push_back(site_class_style(code));
  }
  // A code outside the six known classes, which needs a style distinct from theirs too.
  site_classes.push_back(site_class_style("other", 0));
  for (int k = 0; k < 7; ++k) scenarios.push_back(scenario_style(k, class_ii));
  for (const auto* family : {&site_classes, &scenarios}) {
    std::set<std::string_view> dashes;
    std::set<MarkerShape> markers;
    for (const SeriesStyle& style : *family) {
      EXPECT_TRUE(style.dash.empty() || longest_dash(style.dash) >= 6) << style.dash;
      EXPECT_NE(style.dash, epsilon_dash);
      dashes.insert(style.dash);
      markers.insert(style.marker);
    }
    // The set compares the text of the patterns, so equal sizes mean that no two styles of a
    // family share a dash.
    EXPECT_EQ(dashes.size(), family->size());
    EXPECT_GE(markers.size(), family->size() - 1);  // the seventh repeats the circle
  }
}

// In a comparison every scenario's epsilon edges are of the site class's colour: each
// carries its scenario's own marker, open, so that one tells whose edge is whose.
TEST_F(Comparison, EachScenariosEpsilonEdgesCarryItsOwnMarker) {
  options_.epsilon = 2;
  ASSERT_EQ(quiet_run(options_), exit_success);
  const testing::XmlCheck xml =
      testing::check_xml(testing::read_bytes(folder_ / "plots" / "compare_II_01_PGA.svg"));
  ASSERT_EQ(xml.error, "");
  std::vector<std::map<std::string, int>> markers_of_scenario;  // element name: count
  // Follows the elements in their order: a path with a class starts a new part of the drawing, and
  // white-filled shapes after an epsilon path count as its open markers. A path without a class
  // leaves the state as it is.
  bool on_edges = false;
  for (const testing::XmlElement& e : xml.elements) {
    const auto c = e.attributes.find("class");
    const std::string css = c == e.attributes.end() ? "" : c->second;
    if (e.name == "g" && css == "scenario") markers_of_scenario.emplace_back();
    if (e.name == "path" && !css.empty()) on_edges = css == "epsilon";
    const auto fill = e.attributes.find("fill");
    if (on_edges && fill != e.attributes.end() && fill->second == "#FFFFFF") {
      // A polygon's shape by its corners: 3 for a triangle, 4 for a diamond.
      const auto corners = e.attributes.find("points");
      // Points are written as x,y pairs, so the number of commas is the number of corners.
      const std::string shape =
          corners == e.attributes.end()
              ? e.name
              : e.name +
                    std::to_string(std::count(corners->second.begin(), corners->second.end(), ','));
      // Relies on a scenario group having been met already; back() of an empty vector is
      // undefined.
      ++markers_of_scenario.back()[shape];
    }
  }
  ASSERT_EQ(markers_of_scenario.size(), 4u);  // Mw 5.5, 6.5 and 7.5 of SS, 6.5 of TF
  std::set<std::string> shapes;
  for (const auto& markers : markers_of_scenario) {
    // One shape per scenario; the set below then shows that the four shapes differ.
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_GE(markers.begin()->second, 4);  // along both edges
    shapes.insert(markers.begin()->first);
  }
  EXPECT_EQ(shapes, (std::set<std::string>{"circle", "rect", "polygon3", "polygon4"}));
}

TEST(Markers, SitesOnTheEndsOfTheAxesStayInsideTheFrame) {
  SitesFigure figure;
  figure.measure_label = "PGA";
  figure.site_classes = {"I"};
  figure.fault_types = {"SS"};
  // Two sites at 1 and 200 km, the ends of the distance axis, where a marker centred on its value
  // would reach over the frame.
  figure.points.push_back({6.5f, 1.0f, 0.1f, 0.05f, 0.2f, 1, 0, 0});
  figure.points.push_back({6.5f, 200.0f, 0.01f, 0.005f, 0.02f, 2, 0, 0});
  const testing::XmlCheck xml = testing::check_xml(sites_svg(figure));
  ASSERT_EQ(xml.error, "");
  int markers = 0;
  for (const testing::XmlElement& e : xml.elements) {
    if (e.name != "circle") continue;
    const double cx = number(e.attributes.at("cx")), cy = number(e.attributes.at("cy"));
    const double r = number(e.attributes.at("r"));
    // The frame spans x from 84 to 664 and y from 70 to 480. The 20 pixels of margin keep a marker
    // that runs over the right edge among those tested, instead of skipping it as part of the
    // legend.
    if (cx > 664 + 20) continue;  // the legend's and the table's markers
    EXPECT_GT(cx - r, 84.0);
    EXPECT_LT(cx + r, 664.0);
    EXPECT_GT(cy - r, 70.0);
    EXPECT_LT(cy + r, 480.0);
    ++markers;
  }
  // Both sites must have been tested: a marker drawn far to the right would be skipped above and
  // is noticed only here.
  EXPECT_EQ(markers, 2);
}

}  // namespace
}  // namespace gmimp::plot
