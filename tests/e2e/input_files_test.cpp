// The two input files seen from outside: what the program accepts, the range-check
// messages and their order, and the failure reports of malformed or missing input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures.h"
#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {

constexpr std::string_view control_path = "input/Variables.ctl";
constexpr std::string_view table_path = "input/Coefficients_Rrup_Siteclass.txt";

std::string stopped_with(std::string_view value) {
  return opening_lines() +
         console("ERROR AND WARNING: " + std::string(value) + " BEYOND APPLICABLE RANGE") +
         std::string(pause_prompt);
}

std::string report(const WorkDir& dir, int number, std::string_view text, std::string_view file) {
  return "gmimp: severe (" + std::to_string(number) + "): " + std::string(text) +
         ", unit 100, file " + expected_full_path(dir, file) + "\r\n";
}

// No result file in the folder output. (Whether the command interpreter made the folder
// is not what these cases are about; under a loaded Wine it now and then has not.)
bool output_is_empty(const WorkDir& dir) {
  const std::filesystem::path output = dir.path() / "output";
  return !std::filesystem::exists(output) || std::filesystem::is_empty(output);
}

TEST(InputFiles, BoundariesOfTheRangeAreAccepted) {
  const struct {
    const char* Mw;
    const char* Rrup_max;
    const char* No_dis1;
  } cases[] = {{"4.0", "200.0", "2"}, {"7.8", "200", "2.9"}, {"7.80", "0.5", "3"}};
  for (const auto& c : cases) {
    WorkDir dir;
    GridControl control;
    control.Mw = c.Mw;
    control.Rrup_max = c.Rrup_max;
    control.No_dis1 = c.No_dis1;
    write_inputs(dir, control);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, 0) << c.Mw << " " << c.Rrup_max << " " << c.No_dis1 << run.err;
    EXPECT_EQ(run.out, opening_lines() + closing_lines()) << c.Mw;
    EXPECT_EQ(run.err, "");
  }
}

TEST(InputFiles, ValuesOutsideTheRangeStopWithTheirMessage) {
  const struct {
    GridControl control;
    const char* rejected;
  } cases[] = {
      {{.Mw = "3.99"}, "Mw"},
      {{.Mw = "7.81"}, "Mw"},
      {{.Rrup_max = "200.1"}, "Rrup_max"},
      {{.Rrup_max = "250", .No_dis1 = "1"}, "Rrup_max"},
      {{.Rrup_min = "-0.1", .No_dis1 = "1"}, "Rrup_min"},
      {{.Rrup_min = "0.0"}, "Rrup_min"},
      {{.No_dis1 = "1"}, "No.dis1"},
      {{.iflag_specific_sites = "2"}, "iflag_specific_sites"},
      {{.iflag_specific_sites = "-1"}, "iflag_specific_sites"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    write_inputs(dir, c.control, site_list({"7.0 SS M II 12.0"}));
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, refused_run_status) << c.rejected;
    EXPECT_EQ(run.out, stopped_with(c.rejected));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(output_is_empty(dir)) << "no result file after a failed check: " << c.rejected;
  }
}

TEST(InputFiles, MwIsCheckedBeforeTheLaterRecordsAreRead) {
  WorkDir dir;
  dir.write(table_path, zero_coefficient_table());
  dir.write(control_path, "Mw:\n8.5\nEvent type:\n'never closed\n");
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, refused_run_status);
  EXPECT_EQ(run.out, stopped_with("Mw"));
}

TEST(InputFiles, MissingControlFileIsCreatedEmptyAndEndsWith24) {
  WorkDir dir;
  dir.write(table_path, zero_coefficient_table());
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, 24);
  EXPECT_EQ(run.out, opening_lines());
  EXPECT_EQ(run.err, report(dir, 24, "end-of-file during read", control_path));
  ASSERT_TRUE(dir.exists(control_path));
  EXPECT_EQ(dir.read(control_path), "");
}

TEST(InputFiles, MalformedControlFilesEndWithTheirFailure) {
  std::string without_caption = control_file({});
  without_caption.erase(without_caption.find("Event type:\n"), 12);
  GridControl grid_only;
  grid_only.iflag_specific_sites = "1";

  const struct {
    const char* what;
    std::string control;
    int number;
    const char* text;
  } cases[] = {
      {"a missing skipped record shifts the rest", without_caption, 59,
       "list-directed I/O syntax error"},
      {"a letter for Mw", control_file({.Mw = "six"}), 59, "list-directed I/O syntax error"},
      {"a logical for No.dis1", control_file({.No_dis1 = "T"}), 64, "input conversion error"},
      {"No.dis1 beyond 32 bits", control_file({.No_dis1 = "2147483648"}), 64,
       "input conversion error"},
      {"fewer site records than announced",
       control_file(grid_only, site_list(3, {"7.0 SS M II 12.0"})), 24, "end-of-file during read"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write(table_path, zero_coefficient_table());
    dir.write(control_path, c.control);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, c.number) << c.what;
    EXPECT_EQ(run.out, opening_lines()) << c.what;
    EXPECT_EQ(run.err, report(dir, c.number, c.text, control_path)) << c.what;
    EXPECT_TRUE(output_is_empty(dir)) << c.what;
  }
}

TEST(InputFiles, MalformedCoefficientTablesEndWithTheirFailure) {
  const std::string table = zero_coefficient_table();
  const std::string twenty_lines = table.substr(0, table.rfind("c21"));
  std::string not_a_number = table;
  not_a_number.replace(not_a_number.find(" 0.0"), 4, " zero");

  const struct {
    const char* what;
    std::string table;
    int number;
    const char* text;
  } cases[] = {
      {"an empty table", "", 24, "end-of-file during read"},
      {"20 coefficient lines", twenty_lines, 24, "end-of-file during read"},
      {"a word for a value", not_a_number, 59, "list-directed I/O syntax error"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    write_inputs(dir);
    dir.write(table_path, c.table);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, c.number) << c.what;
    EXPECT_EQ(run.out, opening_lines()) << c.what;
    EXPECT_EQ(run.err, report(dir, c.number, c.text, table_path)) << c.what;
    EXPECT_TRUE(output_is_empty(dir)) << c.what;
  }
}

TEST(InputFiles, SpecificSitesModeRunsToCompletion) {
  for (const int n : {0, 2}) {
    WorkDir dir;
    const GridControl control{.iflag_specific_sites = "1"};
    write_inputs(dir, control, site_list(n, {"7.0 SS M II 12.0", "6.5,'TF',A,I,35.5 remark"}));
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, 0) << n << run.err;
    EXPECT_EQ(run.out, opening_lines() + closing_lines()) << n;
  }
}

TEST(InputFiles, CrLfBlankLinesAndRemarksReadAsPlainFiles) {
  std::string control;
  for (const char c : control_file({.Mw = "6.5  Mw of the scenario"})) {
    if (c == '\n') control += '\r';
    control += c;
  }
  std::string table = "\r\n\r\n";
  for (const char c : zero_coefficient_table()) {
    if (c == '\n') table += "\r\n";
    table += c;
  }
  WorkDir dir;
  dir.write(control_path, control);
  dir.write(table_path, table + "\x1A\r\n");
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, opening_lines() + closing_lines());
}

}  // namespace
}  // namespace gmimp::testing
