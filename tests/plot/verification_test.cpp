// gmimp-plot --verification: the tables OpenQuake's GSIM checker reads as they are (one
// pair per fault type and event type, the exact Mw of the run's control file, one-byte
// site classes, numbered pairs within 600,000 bytes a file), and the refusal, before
// anything is written, of a grid file whose exact magnitude is not known.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>

#include "plot/command_line.h"
#include "plot/plot_error.h"
#include "plot/plot_run.h"
#include "plot/verification_layout.h"
#include "sample_results.h"
#include "test_support/run_program.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;
using testing::quiet_run;

// A run folder as gmimp leaves it: input/Variables.ctl, then output/ with the grid files.
class Verification : public ::testing::Test {
 protected:
  // The magnitude comes twice: as the text the control file holds and as the number the grid files
  // are made from. The control file is written first, because one changed after the grid files is
  // refused.
  void write_run(std::string_view mw_text, float mw, std::string_view fault, int distances) {
    fs::create_directories(dir_.path() / "input");
    testing::write_bytes(control_, testing::control_text(mw_text, "M", fault, distances));
    testing::write_plausible_run(output_, mw, "M", fault, distances, true);
  }
  PlotOptions options() const {
    PlotOptions o;
    o.input = output_;
    // This is a prefix for file names, not a folder: tables come out as vt/gmimp_NF_M_MEAN.csv and
    // the like. The parent folder is made here, so tests can check it even when a call writes
    // nothing.
    o.verification = dir_.path() / "vt" / "gmimp";
    fs::create_directories(dir_.path() / "vt");
    return o;
  }
  // Declared before the two paths because members are initialised in this order and both paths are
  // built from it.
  testing::TempDir dir_;
  fs::path control_ = dir_.path() / "input" / "Variables.ctl";
  fs::path output_ = dir_.path() / "output";
};

TEST_F(Verification, TablesHoldTheFilesValuesAtTheRunsExactMagnitude) {
  write_run("5.49", 5.49f, "NF", 50);
  ASSERT_EQ(quiet_run(options()), exit_success);
  const fs::path vt = dir_.path() / "vt";
  const auto mean = testing::csv_rows(vt / "gmimp_NF_M_MEAN.csv");
  const auto stddev = testing::csv_rows(vt / "gmimp_NF_M_TOTAL_STDDEV.csv");
  // One header and 3 times 50 rows make 151, so rows 1 to 50 belong to the first site class, 51 to
  // 100 to the second and 101 to 150 to the third. The checks of rows 51 and 101 below rest on
  // this.
  ASSERT_EQ(mean.size(), 1 + 3 * 50u);  // the three grid files, in name order
  ASSERT_EQ(stddev.size(), mean.size());
  EXPECT_EQ(std::vector<std::string>(mean[0].begin(), mean[0].begin() + 8),
            (std::vector<std::string>{"rup_mag", "dist_rrup", "site_siteclass", "result_type",
                                      "damping", "pga", "pgv", "0.04"}));
  EXPECT_EQ(mean[0].back(), "6.0");
  // The first distance of the grid belongs to row 1, so the values computed for it can be compared
  // with that row.
  const float r = testing::log_grid(1, 200, 50)[0];
  // An E15.7 field is 15 characters wide and a positive number fills 13 of them, so the substr(2)
  // below drops the two leading blanks, which the table does not carry.
  const testing::Values v = testing::plausible_values(5.49f, "I", r);
  // Mw as the control file gives it, not the name's 5.5.
  EXPECT_EQ(std::vector<std::string>(mean[1].begin(), mean[1].begin() + 6),
            (std::vector<std::string>{"5.49", "0.1000000E+01", "1", "MEAN", "5",
                                      testing::e15_7(v[0]).substr(2)}));
  EXPECT_EQ(mean[51][2], "2");
  EXPECT_EQ(mean[101][2], "3");
  EXPECT_EQ(stddev[1][3], "TOTAL_STDDEV");
  // The deviation is in natural log units: the log of value 46 over value 0, the latter being the
  // pga of the mean table. A ratio of 1.5 would give about 0.405.
  EXPECT_NEAR(std::strtod(stddev[1][5].c_str(), nullptr), std::log(v[46] / v[0]), 1e-5);
  // The two tables of a pair must agree row by row in magnitude, distance and site class, as each
  // deviation belongs to the mean in the same row.
  for (std::size_t k = 1; k < mean.size(); ++k) {
    ASSERT_EQ(std::vector<std::string>(mean[k].begin(), mean[k].begin() + 3),
              std::vector<std::string>(stddev[k].begin(), stddev[k].begin() + 3));
  }
  EXPECT_FALSE(fs::exists(vt / "gmimp_MEAN.csv"));
}

TEST_F(Verification, ASpreadBeyondTheCheckersLimitIsCutIntoNumberedPairs) {
  // That is about 1,350,000 bytes a table, or 2.25 times the limit of 600,000, hence at least
  // three pairs below.
  write_run("6.5", 6.5f, "SS", 1500);  // 4500 rows of about 300 bytes
  ASSERT_EQ(quiet_run(options()), exit_success);
  const fs::path vt = dir_.path() / "vt";
  // Once a table is cut, every part carries a number and the plain name is not used.
  EXPECT_FALSE(fs::exists(vt / "gmimp_SS_M_MEAN.csv"));
  std::size_t rows = 0;
  int pairs = 0;
  // The loop ends at the first number without a file, so a gap in the numbering shows up as
  // missing rows in the total below.
  for (int k = 1; fs::exists(vt / ("gmimp_SS_M_" + std::to_string(k) + "_MEAN.csv")); ++k) {
    const fs::path mean = vt / ("gmimp_SS_M_" + std::to_string(k) + "_MEAN.csv");
    const fs::path stddev = vt / ("gmimp_SS_M_" + std::to_string(k) + "_TOTAL_STDDEV.csv");
    EXPECT_LE(fs::file_size(mean), verification_file_limit);
    EXPECT_LE(fs::file_size(stddev), verification_file_limit);
    const auto mean_rows = testing::csv_rows(mean);
    const auto stddev_rows = testing::csv_rows(stddev);
    ASSERT_EQ(mean_rows.size(), stddev_rows.size());
    EXPECT_EQ(mean_rows[0][0], "rup_mag");
    // Both tables must be cut at the same row, or the distances of a pair would drift apart.
    for (std::size_t row = 1; row < mean_rows.size(); ++row) {
      ASSERT_EQ(mean_rows[row][1], stddev_rows[row][1]);
    }
    rows += mean_rows.size() - 1;
    ++pairs;
  }
  EXPECT_GE(pairs, 3);
  // Headers are left out of the sum, so a row dropped or written twice at a cut changes the total.
  EXPECT_EQ(rows, 3 * 1500u);
}

// Each case: what is wrong with the control file, and what the message says.
struct UnknownMagnitude {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing.
  void (*spoil)(const fs::path& control);
  const char* says;
};

// The grid file's name holds the magnitude to one decimal only, 5.5 for 5.49, so the exact value
// has to come from a control file that demonstrably belongs to the run. Each case breaks that link
// in a different way, and each must end with one line of message and no output.
TEST_F(Verification, AFileWhoseExactMagnitudeIsUnknownEndsTheCallBeforeAnythingIsWritten) {
  const UnknownMagnitude cases[] = {
      {"no control file", [](const fs::path& c) { fs::remove(c); }, "there is no control file"},
      {"another run's",
       [](const fs::path& c) {
         testing::write_bytes(c, testing::control_text("6.0", "M", "NF", 50));
       },
       "is the control file of another run (Mw 6.0, event type M, fault type NF"},
      {"the same first decimal, but changed after the run",
       [](const fs::path& c) {
         // 5.51 also rounds to 5.5, so the name cannot tell the two apart and only the file time
         // can.
         testing::write_bytes(c, testing::control_text("5.51", "M", "NF", 50));
         // Setting the time an hour ahead makes the order certain even where file times are
         // coarse.
         fs::last_write_time(c, fs::last_write_time(c) + std::chrono::hours(1));
       },
       "was changed after the file was written"},
      {"not a control file", [](const fs::path& c) { testing::write_bytes(c, "Mw\r\nseven\r\n"); },
       "gives no magnitude of a run: failure 59, list-directed I/O syntax error, unit 100, file "},
  };
  for (const UnknownMagnitude& c : cases) {
    SCOPED_TRACE(c.name);
    // This removes the folder itself as well; write_run makes it again, so no case sees what an
    // earlier one left.
    fs::remove_all(dir_.path());
    write_run("5.49", 5.49f, "NF", 50);
    c.spoil(control_);
    PlotOptions o = options();
    // The executable is run rather than quiet_run because the message on standard error is what is
    // checked.
    const testing::ProgramRun run = testing::run_program(
        GMIMP_PLOT_EXECUTABLE, {"--verification", o.verification.string(), output_.string()},
        dir_.path());
    EXPECT_EQ(run.exit_status, exit_usage_error);
    EXPECT_NE(run.err.find("--verification: the exact magnitude of GMIMPs_5.5-M-NF-I.dat is not "
                           "known: "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // The first newline is also the last character, which proves a single, finished line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
    EXPECT_FALSE(fs::exists(output_ / "plots"));
    EXPECT_TRUE(fs::is_empty(dir_.path() / "vt"));
  }
}

TEST_F(Verification, ControlNamesTheRunsControlFileElsewhere) {
  write_run("5.49", 5.49f, "NF", 50);
  const fs::path elsewhere = dir_.path() / "scenario.ctl";
  // Renaming keeps the contents and the modification time, so the same file is still accepted once
  // --control points to it. The first call fails because the usual place is now empty.
  fs::rename(control_, elsewhere);
  PlotOptions o = options();
  EXPECT_EQ(quiet_run(o), exit_usage_error);
  o.control = elsewhere;
  ASSERT_EQ(quiet_run(o), exit_success);
  EXPECT_EQ(testing::csv_rows(dir_.path() / "vt" / "gmimp_NF_M_MEAN.csv")[1][0], "5.49");
}

TEST_F(Verification, AControlFileWhoseRecordsRunPastItsFirstMebibyteIsReadWhole) {
  write_run("5.49", 5.49f, "NF", 50);
  // Record 1, a caption, of 1.5 MiB: record 2, Mw, lies beyond the first block read.
  std::string control = testing::read_bytes(control_);
  // 3 shifted left by 19 is 1,572,864 bytes. Only the first two characters are replaced, so the
  // record keeps its line end and the numbering of later records does not change.
  control.replace(0, 2, std::string(3u << 19, 'x'));
  testing::write_bytes(control_, control);
  // Rewriting the control file made it newer than the grid files, which would be refused as a
  // change after the run, so they are written again.
  testing::write_plausible_run(output_, 5.49f, "M", "NF", 50, true);  // written after it
  ASSERT_EQ(quiet_run(options()), exit_success);
  EXPECT_EQ(testing::csv_rows(dir_.path() / "vt" / "gmimp_NF_M_MEAN.csv")[1][0], "5.49");
}

TEST(VerificationOptions, ControlGoesWithVerification) {
  const CommandLine both = parse_command_line({"--verification", "vt/x", "--control", "a.ctl"});
  EXPECT_EQ(both.usage_error, "");
  EXPECT_EQ(both.options.control, fs::path("a.ctl"));
  // Only the parser is exercised here, so none of the named files needs to exist.
  EXPECT_EQ(parse_command_line({"--control", "a.ctl"}).usage_error,
            "option --control names the run's control file for --verification: give "
            "--verification too (try --help)");
  EXPECT_NE(parse_command_line({"--verification", "vt/x", "--control="}).usage_error, "");
}

TEST(VerificationLayout, EveryNumberReadsBackThroughBinary64AsItsBinary32Value) {
  // The one positive binary32 number whose shortest decimal, 7.038531e-26, reads into
  // binary64 and then binary32 as its neighbour (found by trying every binary32 number).
  const float hard = 7.038531e-26f;
  for (const float value : {hard, -hard, 0.1f, 5.49f, 34.999954f, 7.0f, 1e-30f, 3.4e38f}) {
    std::string text;
    append_exact_decimal(text, value);
    EXPECT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), value) << text;
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
  }
  std::string text;
  // Widened to binary64, 5.49f is about 5.48999977; the text must still be the short form, since
  // exactness does not call for more digits here.
  append_exact_decimal(text, 5.49f);
  EXPECT_EQ(text, "5.49");
  EXPECT_EQ(siteclass_byte("I"), '1');
  EXPECT_EQ(siteclass_byte("II"), '2');
  EXPECT_EQ(siteclass_byte("III"), '3');
  // An unknown class gives the number 0, not the character '0', so it cannot be mistaken for a
  // site class.
  EXPECT_EQ(siteclass_byte("IV"), 0);
}

}  // namespace
}  // namespace gmimp::plot
