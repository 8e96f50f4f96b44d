// gmimp and gmimp-plot together: the real gmimp writes its result files, gmimp-plot
// tabulates them, and the CSV holds exactly the numbers of the files. The result files
// are split at blanks here, not by the layout both programs share, so that a layout
// that drifted between writer and reader shows.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "sample_results.h"
#include "test_support/run_program.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out(1);
  for (const char c : text) {
    if (c == separator) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The lines of a file without their line ends (CR LF in result files, LF in the CSV).
std::vector<std::string> file_lines(const fs::path& file) {
  std::vector<std::string> lines = split(testing::read_bytes(file), '\n');
  EXPECT_EQ(lines.back(), "") << file << " does not end with a line end";
  lines.pop_back();
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return lines;
}

// What a CSV row must hold for one measure of one data line.
struct ExpectedRow {
  std::string file, site, mw, event_type, fault_type, site_class, rrup, measure, unit;
  std::string median, lower, upper;
};

// The units the test gives on the command line.
const std::vector<std::string> unit_arguments = {"--unit",   "PGA=g",  "--unit",
                                                 "PGV=cm/s", "--unit", "SA=g"};
std::string unit_of_label(const std::string& label) {
  if (label == "PGV") return "cm/s";
  return label == "PGA" || label.starts_with("SA(") ? "g" : "";
}

// Every row the CSV must hold for one result file, in its order.
std::vector<ExpectedRow> rows_of(const fs::path& file) {
  const std::string name = file.filename().string();
  const std::vector<std::string> lines = file_lines(file);
  const bool sites = name == "GMIMPs_specific_sites_siteclass.dat";
  const std::vector<std::string> labels = words(lines.at(0));
  const std::size_t leading = sites ? 4 : 1;  // fields before the 69 values
  EXPECT_EQ(labels.size(), leading + 69) << name;
  // Mw, event type, fault type and site class of a grid file's name.
  const std::vector<std::string> named = split(name.substr(7, name.size() - 11), '-');
  std::vector<ExpectedRow> rows;
  for (std::size_t j = 1; j < lines.size(); ++j) {
    const std::vector<std::string> f = words(lines[j]);
    EXPECT_EQ(f.size(), leading + 69) << name << " line " << j + 1;
    if (f.size() != leading + 69) continue;
    for (std::size_t i = 0; i < 23; ++i) {
      ExpectedRow r;
      r.file = name;
      if (sites) {
        r.site = std::to_string(j);
        r.mw = f[0];
        r.fault_type = f[1];
        r.site_class = f[2];
      } else {
        r.mw = named.at(0);
        r.event_type = named.at(1);
        r.fault_type = named.at(2);
        r.site_class = named.at(3);
      }
      r.rrup = f[leading - 1];
      r.measure = labels[leading + i];
      r.unit = unit_of_label(r.measure);
      r.median = f[leading + i];
      r.lower = f[leading + 23 + i];
      r.upper = f[leading + 46 + i];
      rows.push_back(r);
    }
  }
  return rows;
}

// The period in a label such as SA(0.04s), as its text; "" without one.
std::string label_period_text(const std::string& label) {
  if (!label.starts_with("SA(")) return "";
  return label.substr(3, label.size() - 5);
}

void expect_row(const std::string& row, const ExpectedRow& e) {
  const std::vector<std::string> c = split(row, ',');
  ASSERT_EQ(c.size(), 14u) << row;
  const std::string where = e.file + " " + e.rrup + " " + e.measure;
  EXPECT_EQ(c[0], e.file) << where;
  EXPECT_EQ(c[1], e.site) << where;
  // The magnitude as written, without zeros beyond its first decimal: 7.00 in a site
  // record and 7.0 in a file name give the same text, 6.05 stays.
  EXPECT_EQ(e.mw.rfind(c[2], 0), 0u) << where << ": " << c[2];
  EXPECT_EQ(e.mw.find_first_not_of('0', c[2].size()), std::string::npos) << where;
  const std::size_t point = c[2].find('.');
  EXPECT_TRUE(point != std::string::npos && (c[2].back() != '0' || c[2].size() == point + 2))
      << where << ": " << c[2];
  EXPECT_EQ(c[3], e.event_type) << where;
  EXPECT_EQ(c[4], e.fault_type) << where;
  EXPECT_EQ(c[5], e.site_class) << where;
  EXPECT_EQ(c[6], e.rrup) << where;
  EXPECT_EQ(c[7], e.measure) << where;
  const std::string period = label_period_text(e.measure);
  if (period.empty()) {
    EXPECT_EQ(c[8], "") << where;
  } else {
    EXPECT_EQ(std::stod(c[8]), std::stod(period)) << where;
  }
  EXPECT_EQ(c[9], e.unit) << where;
  EXPECT_EQ(c[10], e.median) << where;
  EXPECT_EQ(c[11], e.lower) << where;
  EXPECT_EQ(c[12], e.upper) << where;
  // sigma_ln to 5 decimals, from the upper bound, and the lower bound agrees.
  const double m = std::stod(e.median), lo = std::stod(e.lower), hi = std::stod(e.upper);
  const double sigma = std::stod(c[13]);
  EXPECT_NEAR(sigma, std::log(hi / m), 5.0000001e-6) << where;
  EXPECT_NEAR(sigma, std::log(m / lo), 2e-5) << where;
}

// Runs gmimp in `work`, then gmimp-plot --csv, and compares the CSV with every result file.
void check_round_trip(const fs::path& work, std::size_t result_files) {
  const testing::ProgramRun gmimp = testing::run_program(GMIMP_EXECUTABLE, {}, work);
  ASSERT_EQ(gmimp.exit_status, 0) << gmimp.out << gmimp.err;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(work / "output")) {
    if (entry.path().extension() == ".dat") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), result_files);

  std::vector<std::string> args = {"--csv", "-q"};
  args.insert(args.end(), unit_arguments.begin(), unit_arguments.end());
  const testing::ProgramRun plot = testing::run_program(GMIMP_PLOT_EXECUTABLE, args, work);
  ASSERT_EQ(plot.exit_status, 0) << plot.err;
  const std::vector<std::string> csv = file_lines(work / "output" / "plots" / "gmimp_results.csv");
  ASSERT_FALSE(csv.empty());
  std::size_t at = 1;  // after the header
  for (const fs::path& file : files) {
    for (const ExpectedRow& e : rows_of(file)) {
      ASSERT_LT(at, csv.size()) << "the CSV ends before " << e.file << " " << e.rrup;
      expect_row(csv[at++], e);
    }
  }
  EXPECT_EQ(at, csv.size()) << "rows beyond the result files' lines";
}

TEST(RoundTrip, TheBundledExample) {
  testing::TempDir dir;
  fs::copy(GMIMP_EXAMPLE_DIR, dir.path() / "demo", fs::copy_options::recursive);
  fs::remove_all(dir.path() / "demo" / "output");
  check_round_trip(dir.path() / "demo", 4);
}

// gmimp keeps a byte-order mark that begins the table as the first bytes of the first
// label; gmimp-plot takes the label without it.
TEST(RoundTrip, AByteOrderMarkIsNoPartOfTheFirstLabel) {
  testing::TempDir dir;
  const fs::path demo = dir.path() / "demo";
  fs::copy(GMIMP_EXAMPLE_DIR, demo, fs::copy_options::recursive);
  fs::remove_all(demo / "output");
  const fs::path table = demo / "input" / "Coefficients_Rrup_Siteclass.txt";
  testing::write_bytes(table, "\xEF\xBB\xBF" + testing::read_bytes(table));
  const testing::ProgramRun gmimp = testing::run_program(GMIMP_EXECUTABLE, {}, demo);
  ASSERT_EQ(gmimp.exit_status, 0) << gmimp.err;
  const std::string header = testing::read_bytes(demo / "output" / "GMIMPs_7.0-M-SS-I.dat");
  ASSERT_EQ(header.substr(15, 6), "\xEF\xBB\xBFPGA");

  const testing::ProgramRun plot = testing::run_program(
      GMIMP_PLOT_EXECUTABLE, {"--csv", "-q", "--measure", "PGA", "--unit", "PGA=g"}, demo);
  ASSERT_EQ(plot.exit_status, 0) << plot.err;
  const std::string csv = testing::read_bytes(demo / "output" / "plots" / "gmimp_results.csv");
  EXPECT_NE(csv.find(",PGA,,g,"), std::string::npos);
  EXPECT_EQ(csv.find("\xEF\xBB\xBF"), std::string::npos);
  EXPECT_TRUE(fs::exists(demo / "output" / "plots" / "specific_sites_01_PGA.svg"));
  // The axis of PGA takes the unit given for the label without the mark.
  const std::string figure = testing::read_bytes(demo / "output" / "plots" / "7.0-M-SS_01_PGA.svg");
  EXPECT_NE(figure.find(">PGA (g)</text>"), std::string::npos);
  EXPECT_EQ(figure.find("\xEF\xBB\xBF"), std::string::npos);
}

TEST(RoundTrip, AScenarioOfItsOwn) {
  // Site classes out of order, an aftershock on a normal fault, a short grid, and sites
  // of magnitudes and distances the control checks do not limit.
  testing::TempDir dir;
  const fs::path input = dir.path() / "input";
  fs::create_directories(input);
  fs::copy(fs::path(GMIMP_EXAMPLE_DIR) / "input" / "Coefficients_Rrup_Siteclass.txt", input);
  // Records are read by their position: one caption before each value, four before the
  // grid and seven before the site list, as in the example.
  testing::write_bytes(input / "Variables.ctl",
                       "Mw\n6.3\nEvent type\nA\nFault type\nNF\nSite classes\nIII\nI\nII\n"
                       "Grid\n-\n-\nRrup_min  Rrup_max  No.dis1\n5.0 150.0 7\n"
                       "Specific sites\n1\nNumber of sites\n4\n-\n-\n-\n-\n-\n-\n"
                       "Mw TOF M/A class Rrup\n"
                       "5.2 TS A I 3.5\n7.6 U M III 199.0\n6.05 NF A II 0.8\n4.5 SS M I 75.25\n");
  check_round_trip(dir.path(), 4);
}

}  // namespace
}  // namespace gmimp::plot
