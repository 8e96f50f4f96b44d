// The figures of a whole run: every SVG well-formed, the expected curves in each, and
// index.html showing every figure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "plot/attenuation_figure.h"
#include "plot/plot_error.h"
#include "plot/plot_run.h"
#include "plot/sites_figure.h"
#include "sample_results.h"
#include "test_support/run_program.h"
#include "test_support/xml_check.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;
using testing::quiet_run;

// A parse error is recorded with EXPECT rather than ASSERT, since gtest's ASSERT macros need a
// void function; the caller gets the result even after a failure and its counts still run.
testing::XmlCheck checked_svg(const fs::path& file) {
  const testing::XmlCheck xml = testing::check_xml(testing::read_bytes(file));
  EXPECT_EQ(xml.error, "") << file;
  return xml;
}

// Subpaths of the d attribute of the n-th element with that name and class.
int subpaths(const testing::XmlCheck& xml, std::string_view css_class) {
  // Adds up the capital M commands over the paths whose class attribute is exactly css_class. A
  // new M starts a new piece, so three unbroken curves give 3, and one curve with a gap in the
  // middle gives 2. A path without a d attribute makes at() throw, which fails the test.
  int n = 0;
  for (const auto& e : xml.elements) {
    const auto c = e.attributes.find("class");
    if (e.name != "path" || c == e.attributes.end() || c->second != css_class) continue;
    const std::string& d = e.attributes.at("d");
    n += static_cast<int>(std::count(d.begin(), d.end(), 'M'));
  }
  return n;
}

// The run lies in a subfolder of the temporary folder, so that a test can put its figures beside
// the input instead of below it.
class RunFigures : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = dir_.path() / "output";
    testing::write_plausible_run(folder_, 7.0f, "M", "TF", 50, true);
  }
  testing::TempDir dir_;
  fs::path folder_;
};

TEST_F(RunFigures, EverySvgIsWellFormedWithACurvePerSiteClass) {
  // With no output folder and no measure set, the figures go to "plots" inside the input folder
  // and the sites figure shows the first measure, PGA.
  PlotOptions options;
  options.input = folder_;
  ASSERT_EQ(quiet_run(options), exit_success);
  const fs::path plots = folder_ / "plots";

  int svg_files = 0;
  for (const auto& entry : fs::directory_iterator(plots)) {
    if (entry.path().extension() == ".svg") {
      checked_svg(entry.path());
      ++svg_files;
    }
  }
  // One figure for each of the 23 measures, one of spectra and one of the specific sites. A new
  // kind of figure changes this sum.
  EXPECT_EQ(svg_files, 23 + 1 + 1);

  const testing::XmlCheck pga = checked_svg(plots / "7.0-M-TF_01_PGA.svg");
  EXPECT_EQ(testing::count_elements(pga, "path", "median"), 3);
  EXPECT_EQ(testing::count_elements(pga, "path", "band"), 3);
  EXPECT_EQ(testing::count_elements(pga, "g", "site-class"), 3);
  // Three paths with three pieces in total: no median curve is broken by a gap.
  EXPECT_EQ(subpaths(pga, "median"), 3);

  // Three site classes at three distances. The 50 distances run from 1 to 200 km in equal log
  // steps, a factor of about 1.114, so 10 km is not among them: 21 steps from 1 km give 9.7 km,
  // the nearest, and 31 steps give 28.6 km for 30 km.
  const testing::XmlCheck spectra = checked_svg(plots / "7.0-M-TF_spectra.svg");
  EXPECT_EQ(testing::count_elements(spectra, "path", "spectrum"), 3 * 3);

  EXPECT_EQ(testing::count_elements(spectra, "path", "band"), 3 * 3);
  // Distances as the grid has them, each with the precision of the smallest.
  EXPECT_NE(testing::read_bytes(plots / "7.0-M-TF_spectra.svg")
                .find("<tspan dy=\"-0.3em\"> = 9.7, 28.6 and 104.5 km</tspan>"),
            std::string::npos);

  const testing::XmlCheck sites = checked_svg(plots / "specific_sites_01_PGA.svg");
  EXPECT_EQ(testing::count_elements(sites, "g", "site"), 8);
  // Every site in the table beside the plot, by its number in the file.
  EXPECT_EQ(testing::count_elements(sites, "g", "site-row"), 8);
  const std::string sites_text = testing::read_bytes(plots / "specific_sites_01_PGA.svg");
  // The closing "<" in the searched text pins the end of the sentence: nothing may follow it in
  // the same element.
  EXPECT_NE(sites_text.find("The event type is not in the specific-sites file.<"),
            std::string::npos);
}

TEST_F(RunFigures, IndexShowsEveryFigureWithACaption) {
  PlotOptions options;
  options.input = folder_;
  options.out = dir_.path() / "figures";
  // The label in the file is "SA(1s)", the 17th measure. The file name checked below takes its
  // spelling from the label, not from this option.
  options.measure = "sa(1s)";  // a label in any case
  options.csv = true;
  ASSERT_EQ(quiet_run(options), exit_success);
  const std::string html = testing::read_bytes(dir_.path() / "figures" / "index.html");

  std::set<std::string> shown;
  const std::string image = "<img src=\"";
  // Gathers the file name in each image's src, up to the closing quote. Comparing this set with
  // the SVG files on disk catches both an image without a file and a figure left off the page.
  for (std::size_t at = html.find(image); at != std::string::npos; at = html.find(image, at + 1)) {
    const std::size_t start = at + image.size();
    shown.insert(html.substr(start, html.find('"', start) - start));
  }
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "figures")) {
    if (entry.path().extension() == ".svg") written.insert(entry.path().filename().string());
  }
  EXPECT_EQ(shown, written);
  EXPECT_TRUE(written.count("specific_sites_17_SA_1s.svg"));
  std::size_t captions = 0;
  for (std::size_t at = html.find("<figcaption>"); at != std::string::npos;
       at = html.find("<figcaption>", at + 1)) {
    const std::size_t end = html.find("</figcaption>", at);
    const std::size_t text = at + std::string_view("<figcaption>").size();
    // A caption counts when it holds text and no markup: the first "<" after the opening tag must
    // be the closing tag itself. An empty caption has end equal to text and is not counted.
    if (end != std::string::npos && end > text && html.find('<', text) == end) ++captions;
  }
  EXPECT_EQ(captions, written.size());
  EXPECT_NE(html.find("<a href=\"gmimp_results.csv\">"), std::string::npos);
  EXPECT_NE(html.find("not shown (no period in the label): PGV"), std::string::npos);
}

// Labels and scenario codes come from the input files and end up in SVG text, HTML and file names,
// each with its own forbidden characters.
TEST(Figures, LabelsOfAnyBytesStillGiveWellFormedSvg) {
  testing::TempDir dir;
  std::array<std::string, 23> labels = testing::standard_labels();
  labels[0] = "A<&>\"'";
  // None of these four bytes forms a UTF-8 sequence with its neighbour, so each becomes one
  // U+FFFD, which is why the page is searched for four of them.
  labels[1] = "\xB5\xD8\xD5\xF0";  // GBK, not UTF-8
  // XML forbids "]]>" in character data and "--" inside a comment.
  labels[2] = "]]>--";
  std::string file = testing::grid_header(labels) + "\r\n";
  for (const float r : testing::log_grid(1, 100, 5)) {
    file += testing::grid_line(r, testing::plausible_values(6.5f, "II", r)) + "\r\n";
  }
  testing::write_bytes(dir.path() / "GMIMPs_6.5-M-S<S-II.dat", file);
  PlotOptions options;
  options.input = dir.path();
  ASSERT_EQ(quiet_run(options), exit_success);
  for (const auto& entry : fs::directory_iterator(dir.path() / "plots")) {
    if (entry.path().extension() == ".svg") checked_svg(entry.path());
  }
  // In the file name the "<" of the scenario becomes an underscore, and the label keeps just its
  // "A".
  const std::string first = testing::read_bytes(dir.path() / "plots" / "6.5-M-S_S_01_A.svg");
  EXPECT_NE(first.find("A&lt;&amp;&gt;&quot;&#39; against rupture distance"), std::string::npos);
  const std::string html = testing::read_bytes(dir.path() / "plots" / "index.html");
  EXPECT_NE(html.find("\uFFFD\uFFFD\uFFFD\uFFFD against distance"), std::string::npos);
}

TEST(Figures, GapsInACurveAndValuesOffTheAxesAreShownAsSuch) {
  // 69 is 23 measures in three blocks: the medians first, then the two bounds. Measure 0 therefore
  // has its values at 0, 23 and 46.
  CurveBins bins(69);
  const std::vector<float> grid = testing::log_grid(1, 200, 20);
  for (std::size_t j = 0; j < grid.size(); ++j) {
    testing::Values v = testing::plausible_values(6.5f, "II", grid[j]);
    // The tenth step lies inside the grid of 20, so valid points remain on both sides and the
    // median splits into two pieces; at either end it would stay one. Indexes 23 and 46 keep their
    // values, hence the whole band.
    if (j == 10) v[0] = 0.0f;  // a median of zero cannot go on a log axis
    add_point(bins, grid[j], v.data());
  }
  AttenuationFigure figure;
  figure.measure = 0;
  figure.measure_label = "PGA";
  figure.subtitle = "Mw 6.5";
  figure.curves.push_back(site_class_curve("II", 0, bins));
  const testing::XmlCheck xml = testing::check_xml(attenuation_svg(figure));
  ASSERT_EQ(xml.error, "");
  EXPECT_EQ(subpaths(xml, "median"), 2);
  EXPECT_EQ(testing::count_elements(xml, "path", "band"), 1);  // the bounds have no gap
  const std::string svg = attenuation_svg(figure);
  EXPECT_NE(svg.find("1 values not shown: zero, negative, infinite or not a number"),
            std::string::npos);
}

TEST(Figures, AGridOfTwoDistancesDrawsOneSpectrumPerDistance) {
  // The smallest grid: 1 and 200 km. 10 and 30 km are both nearest to 1 km (in log
  // distance 10 is nearer to 1 than to 200), so that line is drawn once.
  testing::TempDir dir;
  testing::write_plausible_run(dir.path(), 6.5f, "A", "NF", 2, false);
  PlotOptions options;
  options.input = dir.path();
  ASSERT_EQ(quiet_run(options), exit_success);
  const testing::XmlCheck spectra = checked_svg(dir.path() / "plots" / "6.5-A-NF_spectra.svg");
  // Three site classes times two distances, against 3 * 3 on the longer grid: target distances
  // that fall on the same grid point share one spectrum per class.
  EXPECT_EQ(testing::count_elements(spectra, "path", "spectrum"), 3 * 2);
  const std::string svg = testing::read_bytes(dir.path() / "plots" / "6.5-A-NF_spectra.svg");
  EXPECT_NE(svg.find(">Response spectra at R<tspan font-size=\"0.75em\" dy=\"0.3em\">rup</tspan>"
                     "<tspan dy=\"-0.3em\"> = 1.0 and 200.0 km</tspan></text>"),
            std::string::npos);
}

// A grid of Rrup_min = Rrup_max: every line at one distance, so the bands have no width.
// Each site class's bounds are then whiskers, solid to +/- sigma and dotted on to the
// epsilon band, the classes side by side, and the figure says so.
TEST(Figures, AGridOfOneRepeatedDistanceDrawsItsBoundsAsWhiskers) {
  testing::TempDir dir;
  const std::vector<float> grid(4, 20.0f);
  for (const char* site_class : {"I", "II", "III"}) {
    testing::write_bytes(dir.path() / ("GMIMPs_6.5-M-SS-" + std::string(site_class) + ".dat"),
                         testing::plausible_grid_file(6.5f, site_class, grid));
  }
  PlotOptions options;
  options.input = dir.path();
  options.epsilon = 2;
  ASSERT_EQ(quiet_run(options), exit_success);
  const fs::path figure = dir.path() / "plots" / "6.5-M-SS_01_PGA.svg";
  const testing::XmlCheck xml = checked_svg(figure);
  std::set<std::string> whisker_columns;
  int sigma = 0, epsilon = 0;
  for (const auto& e : xml.elements) {
    const auto c = e.attributes.find("class");
    if (e.name != "path" || c == e.attributes.end()) continue;
    const std::string& d = e.attributes.at("d");
    // Skips paths without a V command, so that other elements of the same classes do not count as
    // whiskers.
    if (d.find('V') == std::string::npos) continue;  // a vertical line: a whisker
    if (c->second == "sigma") {
      ++sigma;
      // The text before the first comma is the starting x, such as "M120.5". Three different ones
      // show that the whiskers do not cover each other.
      whisker_columns.insert(d.substr(0, d.find(',')));
    }
    if (c->second == "epsilon") ++epsilon;
  }
  EXPECT_EQ(sigma, 3);
  EXPECT_EQ(epsilon, 3);
  EXPECT_EQ(whisker_columns.size(), 3u);  // side by side
  EXPECT_NE(testing::read_bytes(figure).find("Every grid distance is the same"), std::string::npos);
}

TEST(Figures, ScenariosApartOnlyInBytesOfNoFileNameAndMeasuresWithoutValues) {
  // One scenario's codes differ from another's only in a byte no file name holds; in the
  // first, PGA has no value a log axis can show.
  testing::TempDir dir;
  std::string no_pga = testing::grid_header(testing::standard_labels()) + "\r\n";
  std::string with_pga = no_pga;
  for (const float r : testing::log_grid(1, 100, 4)) {
    testing::Values v = testing::plausible_values(6.5f, "II", r);
    with_pga += testing::grid_line(r, v) + "\r\n";
    // Clears the median and both bounds of PGA. With the median alone at zero the band would still
    // be drawn.
    v[0] = v[23] = v[46] = 0.0f;
    no_pga += testing::grid_line(r, v) + "\r\n";
  }
  testing::write_bytes(dir.path() / "GMIMPs_6.5-M-X<-II.dat", no_pga);
  testing::write_bytes(dir.path() / "GMIMPs_6.5-M-X>-II.dat", with_pga);
  PlotOptions options;
  options.input = dir.path();
  ASSERT_EQ(quiet_run(options), exit_success);
  const fs::path plots = dir.path() / "plots";
  // Both scenarios reduce to "6.5-M-X". The one with "<", which sorts before ">", keeps the plain
  // name, and the other gets "_2" before the measure number, so neither overwrites the other's
  // figures.
  const testing::XmlCheck pga = checked_svg(plots / "6.5-M-X_01_PGA.svg");
  EXPECT_EQ(testing::count_elements(pga, "path", "band"), 0);
  EXPECT_NE(testing::read_bytes(plots / "6.5-M-X_01_PGA.svg").find("II (no values)"),
            std::string::npos);
  EXPECT_EQ(testing::count_elements(checked_svg(plots / "6.5-M-X_2_01_PGA.svg"), "path", "band"),
            1);
  checked_svg(plots / "6.5-M-X_spectra.svg");
}

TEST(Figures, SitesAreNumberedAndListedWhileThereAreFewOfThem) {
  // Tests both sides of the limit: 20 sites are still listed, 21 are not.
  for (const std::size_t sites : {most_tabled_sites, most_tabled_sites + 1}) {
    SitesFigure figure;
    figure.measure_label = "PGA";
    figure.site_classes = {"I", "II"};
    figure.fault_types = {"SS"};
    for (std::size_t k = 0; k < sites; ++k) {
      const auto r = static_cast<float>(k + 1) * 9;
      // The bounds are half and double the median. The last two values index the lists above: the
      // sites alternate between classes "I" and "II" and share the one fault type.
      figure.points.push_back({6.5f, r, 0.3f / (k + 1), 0.15f / (k + 1), 0.6f / (k + 1),
                               static_cast<std::int64_t>(k + 1), static_cast<std::uint32_t>(k % 2),
                               0});
    }
    const std::string svg = sites_svg(figure);
    const testing::XmlCheck xml = testing::check_xml(svg);
    ASSERT_EQ(xml.error, "");
    const bool listed = sites <= most_tabled_sites;
    EXPECT_EQ(testing::count_elements(xml, "g", "site-row"), listed ? static_cast<int>(sites) : 0);
    EXPECT_EQ(testing::count_elements(xml, "text", "site-number"),
              listed ? static_cast<int>(sites) : 0);
    // The note must appear exactly when the list is left out; finding it beside a list fails as
    // well.
    EXPECT_EQ(svg.find("Sites are numbered and listed up to 20;") != std::string::npos, !listed);
  }
}

}  // namespace
}  // namespace gmimp::plot
