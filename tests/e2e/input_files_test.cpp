// The two input files seen from outside: what the program accepts, the range-check
// messages and their order, and the failure reports of malformed or missing input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures.h"
#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {

// Checks how the program takes in its control file and its coefficient table. A test writes both
// files, or just some of them, into a fresh WorkDir, runs the program there and compares the exit
// status and the output with texts built by the helpers below. A value outside its range gives a
// message and the pause prompt on standard output and a note on standard error. A read that fails
// leaves just the opening lines on standard output and puts a numbered report, then a note, on
// standard error.
constexpr std::string_view control_path = "input/Variables.ctl";
constexpr std::string_view table_path = "input/Coefficients_Rrup_Siteclass.txt";

// The whole standard output of a run refused by a range check: it ends at the pause prompt,
// without the completion lines of a finished run.
std::string stopped_with(std::string_view value) {
  return opening_lines() +
         console("ERROR AND WARNING: " + std::string(value) + " BEYOND APPLICABLE RANGE") +
         std::string(pause_prompt);
}

// The path goes through expected_full_path because the Windows build shows it with a drive and
// backslashes. The line ends in CR LF on every build.
std::string report(const WorkDir& dir, int number, std::string_view text, std::string_view file) {
  return "gmimp: severe (" + std::to_string(number) + "): " + std::string(text) +
         ", unit 100, file " + expected_full_path(dir, file) + "\r\n";
}

// The line on standard error after a report or a message: "gmimp: " and `text`, where
// "FILE" stands for the full path of `file`.
std::string note(const WorkDir& dir, std::string text, std::string_view file = control_path) {
  // Replaces the first FILE and no other, which is enough because no text in these tests names the
  // file twice.
  const std::size_t at = text.find("FILE");
  if (at != std::string::npos) text.replace(at, 4, expected_full_path(dir, file));
  return "gmimp: " + text + "\r\n";
}

// No result file in the folder output. (Whether the command interpreter made the folder
// is not what these cases are about; under a loaded Wine it now and then has not.)
bool output_is_empty(const WorkDir& dir) {
  const std::filesystem::path output = dir.path() / "output";
  // The test for existence has to come first: is_empty throws when the folder is not there, while
  // here a missing folder counts as empty.
  return !std::filesystem::exists(output) || std::filesystem::is_empty(output);
}

TEST(InputFiles, BoundariesOfTheRangeAreAccepted) {
  // Both ends of the Mw range and the upper end of Rrup_max belong to the range. A No.dis1 with a
  // fraction loses it, so "2.9" is read as 2, the smallest grid allowed; "1.9" in the next test
  // becomes 1 and is refused.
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

// The message on standard output stays as it is; the line after it on standard error
// names the value read, where, and what is allowed.
TEST(InputFiles, ValuesOutsideTheRangeStopWithTheirMessageAndTheValueRead) {
  constexpr const char* range = "the range of application is";
  // A case sets the fields it names and leaves the others at their defaults. Two cases hold two
  // bad values to fix the order of the checks: with No_dis1 = "1" as well, the message still names
  // Rrup_max or Rrup_min, so both are checked before No.dis1. The notes show the number as read,
  // not as typed: "2.5e2" appears as 250 and "0.0" as 0.
  const struct {
    GridControl control;
    const char* rejected;
    std::string note;
  } cases[] = {
      {{.Mw = "3.99"},
       "Mw",
       "Mw read as 3.99 (record 2, line 2 of FILE); " + std::string(range) + " 4.0 to 7.8"},
      {{.Mw = "7.81"},
       "Mw",
       "Mw read as 7.81 (record 2, line 2 of FILE); " + std::string(range) + " 4.0 to 7.8"},
      {{.Rrup_max = "200.1"},
       "Rrup_max",
       "Rrup_max read as 200.1 (record 15, line 15 of FILE); " + std::string(range) +
           " above 0 up to 200.0"},
      {{.Rrup_max = "2.5e2", .No_dis1 = "1"},
       "Rrup_max",
       "Rrup_max read as 250 (record 15, line 15 of FILE); " + std::string(range) +
           " above 0 up to 200.0"},
      {{.Rrup_min = "-0.1", .No_dis1 = "1"},
       "Rrup_min",
       "Rrup_min read as -0.1 (record 15, line 15 of FILE); " + std::string(range) + " above 0"},
      {{.Rrup_min = "0.0"},
       "Rrup_min",
       "Rrup_min read as 0 (record 15, line 15 of FILE); " + std::string(range) + " above 0"},
      {{.No_dis1 = "1.9"},
       "No.dis1",
       "No.dis1 read as 1 (record 15, line 15 of FILE); the grid needs at least 2 distances"},
      {{.iflag_specific_sites = "2"},
       "iflag_specific_sites",
       "iflag_specific_sites read as 2 (record 17, line 17 of FILE); allowed are 0 (the distance"
       " grid alone) and 1 (also the specific sites)"},
      {{.iflag_specific_sites = "-1"},
       "iflag_specific_sites",
       "iflag_specific_sites read as -1 (record 17, line 17 of FILE); allowed are 0 (the distance"
       " grid alone) and 1 (also the specific sites)"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    // A valid site follows in every case, so a mode flag of 2 or -1 is refused for its value and
    // not because the file ends after it.
    write_inputs(dir, c.control, site_list({"7.0 SS M II 12.0"}));
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, refused_run_status) << c.rejected;
    EXPECT_EQ(run.out, stopped_with(c.rejected));
    EXPECT_EQ(run.err, note(dir, c.note));
    EXPECT_TRUE(output_is_empty(dir)) << "no result file after a failed check: " << c.rejected;
  }
}

TEST(InputFiles, TheValueNoteCountsTheLinesOfTheFile) {
  // Two blank lines before the value of record 2: record 2 is read from line 4.
  WorkDir dir;
  // Writes a valid table and control file first; the next line then replaces the control file. The
  // new one ends right after Mw, which does no harm because the refusal comes before record 3 is
  // needed.
  write_inputs(dir);
  dir.write(control_path, "Mw:\n\n  \n9.5\n");
  const RunResult run = dir.run();
  EXPECT_EQ(run.out, stopped_with("Mw"));
  EXPECT_EQ(run.err, note(dir,
                          "Mw read as 9.5 (record 2, line 4 of FILE); the range of"
                          " application is 4.0 to 7.8"));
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
  // Writing the table also makes the folder input, so the control file alone is missing.
  dir.write(table_path, zero_coefficient_table());
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, 24);
  EXPECT_EQ(run.out, opening_lines());
  EXPECT_EQ(run.err, report(dir, 24, "end-of-file during read", control_path) +
                         note(dir, "FILE is empty; expected record 1"));
  // An assertion rather than an expectation, so that the test stops here instead of reading a file
  // that is not there.
  ASSERT_TRUE(dir.exists(control_path));
  EXPECT_EQ(dir.read(control_path), "");
}

TEST(InputFiles, MalformedControlFilesEndWithTheirFailure) {
  std::string without_caption = control_file({});
  // Takes out the 12 characters of one caption line, so each later record is read one line too far
  // down. The text records accept whatever word they meet; the first to fail is record 15, which
  // wants a number and finds the caption "Specific".
  without_caption.erase(without_caption.find("Event type:\n"), 12);
  GridControl grid_only;
  grid_only.iflag_specific_sites = "1";

  // The first argument is the count announced in the file and may differ from the records given.
  // Here 3 are announced and 2 follow, but the read already fails at "12km" in site 2.
  const std::string sites = site_list(3, {"7.0 SS M II 12.0", "7.0 SS M II 12km"});
  std::string cut_in_a_quote = control_file({});
  cut_in_a_quote.replace(cut_in_a_quote.find("\nSS\n"), 4, "\n'SS\n");

  // Each report is followed by the line that names the file, the line and the text that
  // could not be read, or what was expected where the file ends.
  const struct {
    const char* what;
    std::string control;
    // Serves as the exit status and as the number in the report. In these cases 59 stands for a
    // bad real number or an open quote, 64 for a bad integer such as 2147483648, one more than 32
    // signed bits hold, and 24 for a file that ends too early.
    int number;
    const char* text;
    const char* note;
  } cases[] = {
      {"a missing skipped record shifts the rest", without_caption, 59,
       "list-directed I/O syntax error",
       "FILE, line 15: \"Specific\" is not a real number (record 15: Rrup_min)"},
      {"a letter for Mw", control_file({.Mw = "six"}), 59, "list-directed I/O syntax error",
       "FILE, line 2: \"six\" is not a real number (record 2: Mw)"},
      {"a logical for No.dis1", control_file({.No_dis1 = "T"}), 64, "input conversion error",
       "FILE, line 15: \"T\" is not a 32-bit integer (record 15: No.dis1)"},
      {"No.dis1 beyond 32 bits", control_file({.No_dis1 = "2147483648"}), 64,
       "input conversion error",
       "FILE, line 15: \"2147483648\" is not a 32-bit integer (record 15: No.dis1)"},
      {"a quoted text never closed", cut_in_a_quote, 59, "list-directed I/O syntax error",
       "FILE, line 6: \"'SS\" opens a quoted text that the file ends in (record 6: fault type)"},
      {"a word for a site's distance", control_file(grid_only, sites), 59,
       "list-directed I/O syntax error",
       "FILE, line 28: \"12km\" is not a real number (site 2 of 3, record 28: Rrup)"},
      {"fewer site records than announced",
       control_file(grid_only, site_list(3, {"7.0 SS M II 12.0"})), 24, "end-of-file during read",
       "FILE ends after line 27; expected site 2 of 3, record 28"},
      {"a site record cut short", control_file(grid_only, site_list(1, {"7.0 SS M"})), 24,
       "end-of-file during read",
       "FILE ends after line 27; expected site 1 of 1, record 27: site class; the read of site 1"
       " of 1, record 27 began on line 27, which holds 3 values where it takes 5"},
      {"the mode flag missing", control_file({}).substr(0, control_file({}).rfind("0\n")), 24,
       "end-of-file during read", "FILE ends after line 16; expected record 17"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write(table_path, zero_coefficient_table());
    dir.write(control_path, c.control);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, c.number) << c.what;
    EXPECT_EQ(run.out, opening_lines()) << c.what;
    EXPECT_EQ(run.err, report(dir, c.number, c.text, control_path) + note(dir, c.note)) << c.what;
    EXPECT_TRUE(output_is_empty(dir)) << c.what;
  }
}

TEST(InputFiles, MalformedCoefficientTablesEndWithTheirFailure) {
  const std::string table = zero_coefficient_table();
  const std::string twenty_lines = table.substr(0, table.rfind("c21"));
  std::string not_a_number = table;
  not_a_number.replace(not_a_number.find(" 0.0"), 4, " zero");

  std::string name_of_two_words = table;
  // A name is one word, so the second word, "line", is taken as the value for IM1.
  name_of_two_words.replace(name_of_two_words.find("c3 "), 3, "c3 line ");

  const struct {
    const char* what;
    std::string table;
    int number;
    const char* text;
    const char* note;
  } cases[] = {
      {"an empty table", "", 24, "end-of-file during read",
       "FILE is empty; expected the header line of 23 labels"},
      {"20 coefficient lines", twenty_lines, 24, "end-of-file during read",
       "FILE ends after line 21; expected coefficient line 21 (the model reads lines 1 to 21)"},
      {"a word for a value", not_a_number, 59, "list-directed I/O syntax error",
       "FILE, line 2: \"zero\" is not a real number (coefficient line 1: the value for IM1)"},
      {"a name of two words", name_of_two_words, 59, "list-directed I/O syntax error",
       "FILE, line 4: \"line\" is not a real number (coefficient line 3: the value for IM1)"},
      {"a line of only the end-of-file mark", table.substr(0, table.find("c5")) + "\x1A\n", 24,
       "end-of-file during read",
       "FILE ends at line 6, which holds only the end-of-file mark 0x1A; expected coefficient"
       " line 5 (the model reads lines 1 to 21)"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    write_inputs(dir);
    // Replaces the valid table that write_inputs made; the control file stays valid, so the
    // failure can come from the table alone.
    dir.write(table_path, c.table);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, c.number) << c.what;
    EXPECT_EQ(run.out, opening_lines()) << c.what;
    EXPECT_EQ(run.err, report(dir, c.number, c.text, table_path) + note(dir, c.note, table_path))
        << c.what;
    EXPECT_TRUE(output_is_empty(dir)) << c.what;
  }
}

TEST(InputFiles, SpecificSitesModeRunsToCompletion) {
  // With 0 announced, the two site records are still in the file and must not stop the run. The
  // second one mixes commas, a quoted code and a trailing remark. Standard error is not compared
  // here.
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
    // Puts a CR before each LF, which turns the file into one with CR LF line ends.
    if (c == '\n') control += '\r';
    control += c;
  }
  std::string table = "\r\n\r\n";
  for (const char c : zero_coefficient_table()) {
    // Adds CR LF and then the LF itself, so "c1 ...\n" becomes "c1 ...\r\n\n" and a blank line
    // follows each line of the table.
    if (c == '\n') table += "\r\n";
    table += c;
  }
  WorkDir dir;
  dir.write(control_path, control);
  // Here the mark 0x1A comes after the complete table and changes nothing; in place of a
  // coefficient line that is still needed, it ends the read with 24.
  dir.write(table_path, table + "\x1A\r\n");
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, opening_lines() + closing_lines());
}

}  // namespace
}  // namespace gmimp::testing
