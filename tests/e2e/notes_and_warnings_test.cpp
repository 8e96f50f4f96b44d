// The lines on standard error that say where: after a code message the record or site,
// the code read and the codes allowed, the same on one core and on all; and the warnings
// of a run that goes on: sites outside the model's range, numbers that look written with
// a decimal comma, a byte-order mark. Standard output and the result files stay as they
// were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures.h"
#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {

// Compares the whole of standard error with the expected lines, so a missing, extra or reordered
// line fails a test. Three kinds of run are covered: runs refused for a code, which print one
// note; runs that finish but print warnings; and runs whose read fails, which print a warning if
// there is one, then the report, then its note. The expected texts carry the marks FILE, LINE and
// TABLE, which are filled in for each run because the folder is new each time. Where a run goes
// on, the result files are also checked to show what was really read.
constexpr std::string_view control_path = "input/Variables.ctl";
constexpr std::string_view table_path = "input/Coefficients_Rrup_Siteclass.txt";

// "gmimp: " and `text` with CR LF, where "FILE" stands for the full path of `file`.
std::string line(const WorkDir& dir, std::string text, std::string_view file = control_path) {
  // Replaces each FILE, starting over from the front every time, so the full path put in must not
  // contain FILE itself.
  for (std::size_t at = text.find("FILE"); at != std::string::npos; at = text.find("FILE")) {
    text.replace(at, 4, expected_full_path(dir, file));
  }
  return "gmimp: " + text + "\r\n";
}
// The word "warning: " after the program's name is what sets these lines apart from the notes and
// reports, which are built with line alone.
std::string warning(const WorkDir& dir, const std::string& text,
                    std::string_view file = control_path) {
  return line(dir, "warning: " + text, file);
}

// Asks the shell whether the command exists and throws its output away; the exit status 0 means it
// was found.
bool have_taskset() { return std::system("command -v taskset >/dev/null 2>&1") == 0; }

// The standard output of a run that reached its end. Warnings do not alter it, so the tests below
// use the same text with and without them.
std::string completed() { return opening_lines() + closing_lines(); }

TEST(CodeNotes, NameTheRecordTheCodeAndTheCodesAllowed) {
  constexpr const char* faults = "the codes allowed are TF, TS, SS, NS, NF, U (in capitals)";
  // The case with both "MA" and "XX" fixes the order: the fault type in record 6 is reported,
  // although the event type in record 4 is wrong too. The three site classes are records 8, 9 and
  // 10, so "IV" in second place is record 9. A quoted code is shown without its quotes, and the
  // tab inside one is shown as \x09.
  const struct {
    GridControl control;
    const char* message;
    std::string note;
  } cases[] = {
      {{.fault_type = "ss"},
       "Type of fault Error",
       "record 6 of FILE holds the fault type \"ss\"; " + std::string(faults)},
      {{.event_type = "MA"},
       "M or A Error",
       "record 4 of FILE holds the event type \"MA\"; the codes allowed are M, A (in capitals)"},
      {{.event_type = "MA", .fault_type = "XX"},
       "Type of fault Error",
       "record 6 of FILE holds the fault type \"XX\"; " + std::string(faults)},
      {{.site_classes = {"I", "IV", "III"}},
       "Site Class Error",
       "record 9 of FILE holds the site class \"IV\"; the codes allowed are I, II, III (in"
       " capitals)"},
      {{.fault_type = "'../../SS'"},
       "Type of fault Error",
       "record 6 of FILE holds the fault type \"../../SS\"; " + std::string(faults)},
      {{.site_classes = {"'I\tI'", "II", "III"}},
       "Site Class Error",
       "record 8 of FILE holds the site class \"I\\x09I\"; the codes allowed are I, II, III (in"
       " capitals)"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    write_inputs(dir, c.control);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, refused_run_status) << c.note;
    // The message on standard output says which kind of code is wrong and nothing about its value;
    // record, code and allowed codes are in the note on standard error.
    EXPECT_EQ(run.out, opening_lines() + console(c.message) + std::string(pause_prompt));
    EXPECT_EQ(run.err, line(dir, c.note));
  }
}

TEST(CodeNotes, NameTheSiteOfTheSpecificSitesFile) {
  WorkDir dir;
  // Sites 2 and 3 both hold wrong codes, and the note must name site 2, the first in the file.
  // Site 1 is record 27, so site 2 is record 28.
  write_inputs(dir, {.iflag_specific_sites = "1"},
               site_list({"6.5 SS M II 25.0", "6.5 SS M IV 25.0", "6.5 ss M V 1"}));
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, refused_run_status);
  EXPECT_EQ(run.out, opening_lines() + console("Site Class Error") + std::string(pause_prompt));
  EXPECT_EQ(run.err, line(dir,
                          "site 2 of 3, record 28 of FILE has the site class \"IV\"; the"
                          " codes allowed are I, II, III (in capitals)"));
}

// A long site list is read on several threads and its records are made on several: the
// notes name the same site and line on one core as on all of them.
TEST(CodeNotes, AreTheSameOnOneCoreAndOnAll) {
  // The build is asked first, so the shell command of have_taskset is not tried for the Windows
  // build.
  if (windows_build() || !have_taskset()) GTEST_SKIP() << "needs taskset";
  constexpr int n_sites = 120000;  // more than one chunk of site records to read
  // The two cases fail at different stages. "TSS" reads well as text and is refused later as a
  // code, with a note alone; "3x0" cannot be read as a number and ends the read with 59. Site j is
  // record 26 + j, so site 6000 is record 6026 and site 110000 is record 110026.
  const struct {
    int bad_site;
    const char* bad_record;
    int status;
    const char* note;
  } cases[] = {
      {6000, "6.5 TSS A III 30", refused_run_status,
       "site 6000 of 120000, record 6026 of FILE has the fault type \"TSS\"; the codes allowed"
       " are TF, TS, SS, NS, NF, U (in capitals)"},
      {110000, "6.5 TS A III 3x0", 59,
       "FILE, line 110026: \"3x0\" is not a real number (site 110000 of 120000, record 110026:"
       " Rrup)"},
  };
  for (const auto& c : cases) {
    // With an empty list, site_list gives just the part before the records, with the count in it;
    // the loop then adds the records one by one.
    std::string sites = site_list(n_sites, {});
    for (int j = 1; j <= n_sites; ++j) {
      sites += j == c.bad_site ? c.bad_record : "6.5 TS M III 30.0";
      sites += '\n';
    }
    // Both rounds must give the same text, so a note that depended on which thread finished first
    // would show up as a difference here.
    for (const bool one_core : {false, true}) {
      WorkDir dir;
      // Two distances are the smallest grid allowed, which leaves the long site list as the bulk
      // of the input.
      write_inputs(dir, {.No_dis1 = "2", .iflag_specific_sites = "1"}, sites);
      RunOptions options;
      if (one_core) options.prefix = {"taskset", "-c", "0"};
      const RunResult run = dir.run(options);
      EXPECT_EQ(run.exit_status, c.status) << one_core;
      // A failed read prints the numbered report before its note. A refused code has no such
      // report, so the text is empty in that case.
      const std::string report =
          c.status == 59 ? "gmimp: severe (59): list-directed I/O syntax error, unit 100, file " +
                               expected_full_path(dir, control_path) + "\r\n"
                         : "";
      EXPECT_EQ(run.err, report + line(dir, c.note)) << (one_core ? "one core" : "all cores");
    }
  }
}

TEST(Warnings, SitesOutsideTheRangeOfApplicationAreNamedOnceAndPredicted) {
  const std::string range =
      " outside the model's range of application (Mw 4.0 to 7.8, Rrup above 0 up to 200.0)";
  // In the first case sites 1, 2, 4, 7, 8, 9 and 10 are outside, which makes 7 of 10. Sites 5 and
  // 6 sit on or just inside the limits (7.8 with 200, 4.0 with 1e-3) and are not counted. Site 4
  // is wrong in both values but counts once. Five sites are named and "..." stands for the rest.
  // The second case fixes the singular wording, "lies" and "is".
  const struct {
    std::vector<std::string> sites;
    std::string warning;
  } cases[] = {
      {{"8.0 SS M II 10", "6.0 SS M II 250", "6.0 SS M II 10", "3.0 SS M I 0", "7.8 SS M I 200",
        "4.0 SS M I 1e-3", "7.81 SS M I 5", "6 SS M I -1", "9 SS M I 10", "9 SS M I 10"},
       "7 of 10 specific sites lie" + range +
           " and are predicted as read: site 1 (Mw 8), site 2 (Rrup 250), site 4 (Mw 3, Rrup 0),"
           " site 7 (Mw 7.81), site 8 (Rrup -1), ..."},
      {{"6.5 SS M II 25.0", "8.5 SS M II 25.0"},
       "1 of 2 specific sites lies" + range + " and is predicted as read: site 2 (Mw 8.5)"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    std::string sites = site_list(static_cast<int>(c.sites.size()), {});
    for (const std::string& site : c.sites) sites += site + "\n";
    write_inputs(dir, {.iflag_specific_sites = "1"}, sites);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, completed());
    EXPECT_EQ(run.err, warning(dir, c.warning));
    const std::string bytes = dir.read("output/GMIMPs_specific_sites_siteclass.dat");
    // One header line and one line for each site: 10 sites give 11 lines, so the sites outside the
    // range have their results as well.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::ptrdiff_t(c.sites.size() + 1));
  }
}

// Leaves two marks in the text: LINE, which at_line fills in, and FILE, which line fills in once
// the folder of the run is known. `values` is the number of values the line holds and `taken` the
// number its record uses.
std::string comma_warning(const std::string& token, int values, const std::string& what,
                          int taken) {
  return "FILE, line " + std::string("LINE") + ": \"" + token +
         "\" looks like a number with a decimal comma, but a comma separates two values: the"
         " line holds " +
         std::to_string(values) + (values == 1 ? " value" : " values") + " where " + what +
         " takes " + std::to_string(taken) + " (write a decimal point)";
}

// The text must contain LINE, because replace throws when the position is not found.
std::string at_line(std::string text, int number) {
  text.replace(text.find("LINE"), 4, std::to_string(number));
  return text;
}

TEST(Warnings, ANumberWithADecimalCommaWhereTheCountOfValuesIsWrong) {
  // The warning depends on the count of values, not on the comma alone. "6,2" gives 2 values where
  // 1 is taken and Mw becomes 6; "150,5" gives 4 where 3 are taken, so the farthest distance is
  // 150 and the number of distances 5. "1,100" with an empty Rrup_max and "3" gives exactly 3
  // values and no warning. Commas in a remark after the value give none either.
  const struct {
    const char* what;
    GridControl control;
    std::string sites;
    std::string warnings;  // with FILE for the control file
    const char* grid_file;
  } cases[] = {
      {"Mw 6,2 reads as 6",
       {.Mw = "6,2"},
       "",
       at_line(comma_warning("6,2", 2, "record 2", 1), 2),
       "output/GMIMPs_6.0-M-SS-I.dat"},
      {"150,5 in record 15 gives 5 distances",
       {.Rrup_max = "150,5", .No_dis1 = "50"},
       "",
       at_line(comma_warning("150,5", 4, "record 15", 3), 15),
       "output/GMIMPs_6.5-M-SS-I.dat"},
      {"a site's distance",
       {.iflag_specific_sites = "1"},
       site_list({"7.0 SS M II 12,5"}),
       at_line(comma_warning("12,5", 6, "a site record", 5), 27),
       "output/GMIMPs_6.5-M-SS-I.dat"},
      {"commas as separators: the count is right",
       {.Rrup_min = "1,100", .Rrup_max = "", .No_dis1 = "3"},
       "",
       "",
       "output/GMIMPs_6.5-M-SS-I.dat"},
      {"a remark after the value",
       {.Mw = "6.5  Mw, from 4,0 to 7,8"},
       "",
       "",
       "output/GMIMPs_6.5-M-SS-I.dat"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    write_inputs(dir, c.control, c.sites);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, 0) << c.what << run.err;
    EXPECT_EQ(run.out, completed()) << c.what;
    // The empty text needs its own branch, since warning would still return its prefix and line
    // end.
    EXPECT_EQ(run.err, c.warnings.empty() ? "" : warning(dir, c.warnings)) << c.what;
    // The file name carries the Mw that was used: "6,2" must lead to a file with 6.0 in its name.
    EXPECT_TRUE(dir.exists(c.grid_file)) << c.what;
  }
}

TEST(Warnings, DecimalCommasInTheCoefficientTableAreListedThreeAtMost) {
  std::string table = zero_coefficient_table();
  // Each of four lines then holds 26 values: its name, 0 and 0, and its 23 values.
  for (const char* name : {"c2 ", "c4 ", "c6 ", "c8 "}) {
    // The space in the search text keeps "c2 " from matching c20 or c21. The two extra values push
    // the last two of the line out of the 24 that are taken, yet the line gets the comma warning
    // alone and no second one about values left over.
    table.replace(table.find(name), 3, std::string(name) + "0,0 ");
  }
  WorkDir dir;
  write_inputs(dir);
  dir.write(table_path, table);
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, 0) << run.err;
  std::string expected;
  for (const int at : {3, 5, 7}) {
    expected +=
        warning(dir, at_line(comma_warning("0,0", 26, "a coefficient line", 24), at), table_path);
  }
  expected += warning(dir, "FILE: and 1 more line like these", table_path);
  EXPECT_EQ(run.err, expected);
}

TEST(Warnings, AByteOrderMarkIsWarnedAboutAndTheLabelKeepsItsBytes) {
  WorkDir dir;
  write_inputs(dir);
  dir.write(table_path, "\xEF\xBB\xBF" + zero_coefficient_table());
  dir.write(control_path, "\xEF\xBB\xBF" + control_file({}));
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, completed());
  // The warning about the table comes before the one about the control file.
  EXPECT_EQ(run.err,
            warning(dir,
                    "FILE begins with a UTF-8 byte-order mark (bytes EF BB BF); it is read as the"
                    " first bytes of the first label, and the result files show that label with"
                    " them (save the table without the mark, as plain UTF-8 or ASCII)",
                    table_path) +
                warning(dir,
                        "FILE begins with a UTF-8 byte-order mark (bytes EF BB BF); it stands in"
                        " record 1, which is skipped, and changes nothing"));
  // The first 45 bytes are three columns of 15. Widths count bytes, not characters: the mark takes
  // 3 and "IM1" takes 3, so 9 spaces follow it, while the plain "IM2" is followed by 12.
  const std::string header = dir.read("output/GMIMPs_6.5-M-SS-I.dat").substr(0, 45);
  EXPECT_EQ(header,
            "          Rrup \xEF\xBB\xBF"
            "IM1         IM2            ");
}

// A record's read that went on into the next lines, lines after the site list that look
// like sites, values left over after a record's values: each named in a warning, and the
// run goes on exactly as before.
TEST(Warnings, RecordsThatReadDifferentlyFromHowTheyLookAreNamed) {
  std::string one_more_value = zero_coefficient_table();
  one_more_value.replace(one_more_value.find("\nc6"), 0, " 0.5");
  // A caption line of the site list deleted, and a spare site line after the list: the
  // first site is skipped as the last caption, and the others fill the list a line late.
  std::string caption_missing = control_file({.iflag_specific_sites = "1"},
                                             site_list(3, {"7.0 SS M II 12.0", "7.0 SS M III 12.0",
                                                           "6.5 TF M I 35.5", "6.5 NF A II 60.0"}));
  const std::string_view caption = "  caption of the site list\n";
  // Erases the first such caption. The first of the four site lines then becomes record 26, which
  // is skipped, and the other three still fill the announced 3, so the run can finish.
  caption_missing.erase(caption_missing.find(caption), caption.size());
  const struct {
    const char* what;
    std::string control;
    std::string table;
    std::string warnings;    // FILE for the control file, TABLE for the table
    std::size_t site_lines;  // lines of the sites file, its header included
  } cases[] = {
      {"a site without its distance takes it from the next line",
       control_file({.iflag_specific_sites = "1"},
                    site_list(4, {"7.0 SS M II 12.0", "7.0 SS M III 12.0", "6.5 TF M I",
                                  "6.5 NF A II 60.0", "5.5 U M II 8.0"})),
       zero_coefficient_table(),
       "FILE, line 29: site 3 of 4 holds 4 values where it takes 5; its Rrup 6.5 was taken from"
       " line 30",
       5},
      {"a site beyond n_specific_sites",
       control_file({.iflag_specific_sites = "1"},
                    site_list(3, {"7.0 SS M II 12.0", "7.0 SS M III 12.0", "6.5 TF M I 35.5",
                                  "6.5 NF A II 60.0", "End of the list"})),
       zero_coefficient_table(),
       "FILE: n_specific_sites is 3, but line 30 looks like one more site; it is not read", 4},
      {"a caption line of the site list missing", caption_missing, zero_coefficient_table(),
       "FILE, line 26: record 26, a caption line that is skipped, looks like a site record; if a"
       " caption line is missing above it, the first site is skipped and the others are read a"
       " line late",
       4},
      {"three site classes on one line", control_file({.site_classes = {"I II III", "II", "III"}}),
       zero_coefficient_table(),
       "FILE, line 8: after the 1 value that record 8 takes, the line holds 2 more, which are"
       " not read: \"II III\"",
       0},
      {"a coefficient line with one value more", control_file({}), one_more_value,
       "TABLE, line 6: after the 24 values that coefficient line 5 takes, the line holds 1 more,"
       " which is not read: \"0.5\"",
       0},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write(control_path, c.control);
    dir.write(table_path, c.table);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, 0) << c.what << run.err;
    EXPECT_EQ(run.out, completed()) << c.what;
    std::string expected = "warning: " + c.warnings;
    // TABLE needs its own step because line puts the control file's path in place of FILE.
    if (const std::size_t at = expected.find("TABLE"); at != std::string::npos) {
      expected.replace(at, 5, expected_full_path(dir, table_path));
    }
    EXPECT_EQ(run.err, line(dir, expected)) << c.what;
    // This is the grid file of the third site class, so the run went on through all the classes in
    // spite of the warning.
    EXPECT_TRUE(dir.exists("output/GMIMPs_6.5-M-SS-III.dat")) << c.what;
    if (c.site_lines > 0) {
      const std::string sites = dir.read("output/GMIMPs_specific_sites_siteclass.dat");
      EXPECT_EQ(std::count(sites.begin(), sites.end(), '\n'), std::ptrdiff_t(c.site_lines))
          << c.what;
    }
  }
}

// A read that fails after its record held too few values, or after an earlier record
// held too many: the report stays as it was, and its note names the line where the read
// began and the first such record before it.
TEST(FailureNotes, NameWhereTheReadingWentWrong) {
  // The three site classes written on one line, and the two lines after it deleted: every
  // later record is two lines early, and the grid's read takes a caption.
  const std::string shifted =
      "Mw:\n6.5\nEvent type:\nM\nFault type:\nSS\nSite classes:\nI II III\n"
      "Distance grid\n  nearest and farthest distance\n  and the number of distances\n"
      "Rrup_min Rrup_max No.dis1\n1.0 100.0 3\nSpecific sites:\n1\nNumber of sites\n1\n";
  std::string short_line = zero_coefficient_table();
  // Cuts the last 4 characters before the line of c5, which are the last value of c4. That line
  // keeps 23 values, its name included, and the read takes "c5" from the next line for IM23.
  short_line.replace(short_line.find("\nc5") - 4, 4, "");
  const struct {
    const char* what;
    std::string control;
    std::string table;
    int number;
    const char* text;
    // The file that the warning, the report and the note all name.
    std::string_view file;
    // Empty where the failed read has no warning before it, as for the short coefficient line,
    // whose note alone tells of the 23 values.
    std::string warning;
    std::string note;
  } cases[] = {
      {"the site classes on one line", shifted, zero_coefficient_table(), 59,
       "list-directed I/O syntax error", control_path,
       "FILE, line 8: after the 1 value that record 8 takes, the line holds 2 more, which are"
       " not read: \"II III\"",
       "FILE, line 16: \"Number\" is not a real number (record 15: Rrup_max); the read of"
       " record 15 began on line 15, which holds 1 value where it takes 3; before it, record 8"
       " (line 8) held 3 values where it takes 1"},
      {"a site line missing a value",
       control_file({.iflag_specific_sites = "1"},
                    site_list(4, {"7.0 SS M II 12.0", "7.0 SS M III 12.0", "6.5 TF M I",
                                  "6.5 NF A II 60.0"})),
       zero_coefficient_table(), 24, "end-of-file during read", control_path,
       "FILE, line 29: site 3 of 4 holds 4 values where it takes 5; its Rrup 6.5 was taken from"
       " line 30",
       "FILE ends after line 30; expected site 4 of 4, record 30; before it, site 3 of 4 (line"
       " 29) held 4 values where it takes 5, and its read went on into line 30"},
      {"a coefficient line missing a value", control_file({}), short_line, 59,
       "list-directed I/O syntax error", table_path, "",
       "FILE, line 6: \"c5\" is not a real number (coefficient line 4: the value for IM23); the"
       " read of coefficient line 4 began on line 5, which holds 23 values where it takes 24"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write(control_path, c.control);
    dir.write(table_path, c.table);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, c.number) << c.what;
    EXPECT_EQ(run.out, opening_lines()) << c.what;
    const std::string report = "gmimp: severe (" + std::to_string(c.number) + "): " + c.text +
                               ", unit 100, file " + expected_full_path(dir, c.file) + "\r\n";
    // The order is part of what is checked: the warning first, then the report, then its note.
    EXPECT_EQ(run.err, (c.warning.empty() ? "" : warning(dir, c.warning, c.file)) + report +
                           line(dir, c.note, c.file))
        << c.what;
  }
}

}  // namespace
}  // namespace gmimp::testing
