// The result files a run leaves: names, order, layouts byte for byte, and what stays on
// disk when a code ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {
namespace fs = std::filesystem;

// With every coefficient zero each median and bound is exactly 1.
const std::string one = "  0.1000000E+01";

// With an all-zero table a record ends in three blocks of 23 equal fields, so repeated(one, 69)
// stands for everything behind its leading columns: 69 fields of 15 characters, 1035 in all.
std::string repeated(const std::string& field, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += field;
  return text;
}

// The 23 labels IM1 .. IM23, each in a field of 15, three times.
std::string zero_table_labels() {
  std::string block;
  for (int i = 1; i <= 23; ++i) {
    std::string label = std::string("IM").append(std::to_string(i));
    // resize pads as well as cuts: "IM1" gets 12 blanks behind it. One block is 23 * 15 = 345
    // characters, the three together 1035, as wide as the 69 values of a record.
    label.resize(15, ' ');
    block += label;
  }
  return block + block + block;
}

// Splits only at CR LF, so a lone LF stays inside its line and spoils the comparison there. A
// closing CR LF adds no empty last line, and empty input gives an empty vector, which is why a
// caller checks the size before it indexes.
std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      // An unterminated last line still counts as a line, but the marker makes it differ from any
      // expected text and changes its length, so a record cut short cannot pass for a whole one.
      lines.push_back(bytes.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Needs the folder output to exist, since directory_iterator throws on a missing one. The names
// come in no fixed order and are sorted by byte value: "I.dat" stands before "II.dat" because '.'
// is below 'I', and capitals stand before small letters.
std::vector<std::string> output_files(const WorkDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path() / "output")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The heading of the distance column is 15 characters wide like the distance field below it, so a
// header line is as long as a record: 15 + 1035 = 1050.
const std::string grid_header = "          Rrup " + zero_table_labels();

TEST(GridFiles, ThreeFilesOfHeaderAndOneRecordPerDistance) {
  WorkDir dir;
  write_inputs(dir);
  const RunResult run = dir.run();
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, opening_lines() + closing_lines());
  EXPECT_EQ(output_files(dir),
            (std::vector<std::string>{"GMIMPs_6.5-M-SS-I.dat", "GMIMPs_6.5-M-SS-II.dat",
                                      "GMIMPs_6.5-M-SS-III.dat"}));
  // Three distances from 1 to 100 are spaced evenly on a logarithmic scale, which puts the middle
  // one at 10 and not at 50.5.
  const std::string expected = grid_header + "\r\n" + "  0.1000000E+01" + repeated(one, 69) +
                               "\r\n" + "  0.1000000E+02" + repeated(one, 69) + "\r\n" +
                               "  0.1000000E+03" + repeated(one, 69) + "\r\n";
  for (const char* name :
       {"GMIMPs_6.5-M-SS-I.dat", "GMIMPs_6.5-M-SS-II.dat", "GMIMPs_6.5-M-SS-III.dat"}) {
    const std::string bytes = dir.read(std::string("output/") + name);
    EXPECT_EQ(bytes, expected) << name;
    for (const std::string& line : lines_of(bytes)) EXPECT_EQ(line.size(), 1050u) << name;
  }
}

TEST(GridFiles, NamesFollowMagnitudeAndCodes) {
  const struct {
    const char* Mw;
    const char* event_type;
    const char* fault_type;
    std::vector<std::string> site_classes;
    std::vector<std::string> files;
  } cases[] = {
      {"7",
       "A",
       "TF",
       {"II", "I", "III"},
       {"GMIMPs_7.0-A-TF-I.dat", "GMIMPs_7.0-A-TF-II.dat", "GMIMPs_7.0-A-TF-III.dat"}},
      {"4.5", "M", "NF", {"III", "III", "I"}, {"GMIMPs_4.5-M-NF-I.dat", "GMIMPs_4.5-M-NF-III.dat"}},
      {"6.45", "M", "U", {"I", "I", "I"}, {"GMIMPs_6.4-M-U-I.dat"}},
      {"6.25", "M", "NS", {"I", "I", "I"}, {"GMIMPs_6.2-M-NS-I.dat"}},
      {"7.8", "A", "TS", {"I", "I", "I"}, {"GMIMPs_7.8-A-TS-I.dat"}},
      {"4.0", "A", "SS", {"I", "I", "I"}, {"GMIMPs_4.0-A-SS-I.dat"}},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    GridControl control;
    control.Mw = c.Mw;
    control.event_type = c.event_type;
    control.fault_type = c.fault_type;
    for (int k = 0; k < 3; ++k) control.site_classes[k] = c.site_classes[k];
    write_inputs(dir, control);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, 0) << c.Mw;
    EXPECT_EQ(output_files(dir), c.files) << c.Mw;
  }
}

TEST(GridFiles, LabelFieldsHoldTheFirst15Characters) {
  WorkDir dir;
  write_inputs(dir);
  std::string table = zero_coefficient_table();
  // Replace the header line: a short label, one of exactly 15, a longer one, a blank one.
  const std::size_t end_of_header = table.find('\n');
  // The quotes keep blanks inside a label. The third label has 16 characters and loses its last
  // one, and the blank label still takes a full field. With L5 to L23 the line again holds 23
  // labels.
  std::string header = "ABC fifteen_chars_x 'sixteen chars!!!' '   '";
  for (int i = 5; i <= 23; ++i) header.append(" L").append(std::to_string(i));
  // Only the text before the line feed is replaced, so the coefficient lines below stay as they
  // were.
  table.replace(0, end_of_header, header);
  dir.write("input/Coefficients_Rrup_Siteclass.txt", table);
  ASSERT_EQ(dir.run().exit_status, 0);

  std::string block = "ABC            fifteen_chars_xsixteen chars!!               ";
  for (int i = 5; i <= 23; ++i) {
    std::string label = std::string("L").append(std::to_string(i));
    label.resize(15, ' ');
    block += label;
  }
  const std::vector<std::string> lines = lines_of(dir.read("output/GMIMPs_6.5-M-SS-I.dat"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "          Rrup " + block + block + block);
}

// The first run leaves 51 lines and the second needs only 3. Were the file overwritten in place
// without being cut, the older records would still stand behind the new ones. With two distances
// the grid is just its two ends, 1 and 100.
TEST(GridFiles, SecondShorterRunReplacesTheFirstCompletely) {
  WorkDir dir;
  GridControl control;
  control.No_dis1 = "50";
  write_inputs(dir, control);
  ASSERT_EQ(dir.run().exit_status, 0);
  control.No_dis1 = "2";
  write_inputs(dir, control);
  ASSERT_EQ(dir.run().exit_status, 0);
  const std::vector<std::string> lines = lines_of(dir.read("output/GMIMPs_6.5-M-SS-II.dat"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "  0.1000000E+01" + repeated(one, 69));
  EXPECT_EQ(lines[2], "  0.1000000E+03" + repeated(one, 69));
}

// A file that is a link to a file written before it in the run is written through the
// link once that one is complete, as it would be one file after the other: the earlier
// file ends up holding the later one's records. (Two names for one file: the files are
// not written side by side.)
TEST(GridFiles, AFileLinkedToAnEarlierOneIsWrittenThroughTheLinkAfterIt) {
  // Site class II has a term of its own, so that its file differs from I's; and files of
  // some twenty blocks each, so that two writers of the one file would mix their blocks.
  std::string table = zero_coefficient_table();
  // The blank in the search text ties the match to the label c10 and its values. The replacement
  // runs up to the line feed and puts 1.0 in all 23 columns.
  const std::size_t c10 = table.find("c10 ");
  table.replace(c10, table.find('\n', c10) - c10, "c10" + repeated(" 1.0", 23));
  GridControl control;
  // A header and 20000 records of 1050 characters plus CR LF come to about 21 MB for one file.
  control.No_dis1 = "20000";
  const auto prepare = [&](const WorkDir& dir) {
    write_inputs(dir, control);
    dir.write("input/Coefficients_Rrup_Siteclass.txt", table);
  };
  // This run without a link supplies the reference contents for the comparisons below.
  WorkDir alone;
  prepare(alone);
  ASSERT_EQ(alone.run().exit_status, 0);
  ASSERT_FALSE(alone.read("output/GMIMPs_6.5-M-SS-I.dat") ==
               alone.read("output/GMIMPs_6.5-M-SS-II.dat"));

  WorkDir dir;
  prepare(dir);
  fs::create_directories(dir.path() / "output");
  // The target is relative, so it is resolved inside output, where the link itself lies. It does
  // not exist yet: the link dangles until the run writes the file of site class I.
  fs::create_symlink("GMIMPs_6.5-M-SS-I.dat", dir.path() / "output/GMIMPs_6.5-M-SS-II.dat");
  const RunResult run = dir.run();
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // A link that is still there shows that the program opened its target and did not put a new file
  // in the link's place.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "output/GMIMPs_6.5-M-SS-II.dat"));
  EXPECT_TRUE(dir.read("output/GMIMPs_6.5-M-SS-I.dat") ==
              alone.read("output/GMIMPs_6.5-M-SS-II.dat"));
  EXPECT_TRUE(dir.read("output/GMIMPs_6.5-M-SS-III.dat") ==
              alone.read("output/GMIMPs_6.5-M-SS-III.dat"));
}

// The header is written before the codes are looked up, so a refused code leaves a file of one
// line. A bad fault or event type already stops the run at the first site class. A bad second site
// class stops it after one complete file, and the third is not begun. When both types are bad, the
// message is the one for the fault type.
TEST(CodeMessages, LeaveTheFilesWrittenBeforeAndTheHeaderOfTheCurrentOne) {
  const struct {
    const char* name;
    const char* fault_type;
    const char* event_type;
    const char* site_class_2;
    const char* message;
    std::vector<std::string> complete;  // files with all their records
    std::string header_only;            // the file being written when the run ended
  } cases[] = {
      {"bad fault type", "ss", "M", "II", "Type of fault Error", {}, "GMIMPs_6.5-M-ss-I.dat"},
      {"bad event type", "SS", "MA", "II", "M or A Error", {}, "GMIMPs_6.5-MA-SS-I.dat"},
      {"bad fault and event type",
       "XX",
       "MA",
       "II",
       "Type of fault Error",
       {},
       "GMIMPs_6.5-MA-XX-I.dat"},
      {"bad second site class",
       "SS",
       "M",
       "IV",
       "Site Class Error",
       {"GMIMPs_6.5-M-SS-I.dat"},
       "GMIMPs_6.5-M-SS-IV.dat"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    GridControl control;
    control.fault_type = c.fault_type;
    control.event_type = c.event_type;
    control.site_classes[1] = c.site_class_2;
    write_inputs(dir, control);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, refused_run_status) << c.name;
    EXPECT_EQ(run.out, opening_lines() + console(c.message) + std::string(pause_prompt)) << c.name;
    std::vector<std::string> expected_files = c.complete;
    expected_files.push_back(c.header_only);
    std::sort(expected_files.begin(), expected_files.end());
    EXPECT_EQ(output_files(dir), expected_files) << c.name;
    for (const std::string& name : c.complete) {
      // The header and three distances make 4 lines.
      EXPECT_EQ(lines_of(dir.read("output/" + name)).size(), 4u) << c.name << " " << name;
    }
    EXPECT_EQ(dir.read("output/" + c.header_only), grid_header + "\r\n") << c.name;
  }
}

// These codes are refused with the same messages as other unknown ones, but earlier in effect: not
// even the file with the header alone appears, because the code would become part of a path.
TEST(CodeMessages, CodesThatWouldSteerThePathNameNoFile) {
  const struct {
    const char* name;
    const char* fault_type;
    const char* event_type;
    const char* site_class_1;
    const char* message;
  } cases[] = {
      {"separator in the fault type", "'../../SS'", "M", "I", "Type of fault Error"},
      {"separator in the event type", "SS", "'/tmp/M'", "I", "M or A Error"},
      {"backslash in a site class", "SS", "M", "'..\\I'", "Site Class Error"},
      {"control byte in a site class", "SS", "M", "'I\tI'", "Site Class Error"},
      {"fault type checked before event type", "'a/b'", "'c/d'", "I", "Type of fault Error"},
      // The message is the lookups' own, in their order; only no file is named first.
      {"an unknown fault type before an unfit event type", "XX", "'M/'", "I",
       "Type of fault Error"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    GridControl control;
    control.fault_type = c.fault_type;
    control.event_type = c.event_type;
    control.site_classes[0] = c.site_class_1;
    write_inputs(dir, control);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, refused_run_status) << c.name;
    EXPECT_EQ(run.out, opening_lines() + console(c.message) + std::string(pause_prompt)) << c.name;
    // The folder itself must have been made by then, since output_files throws without it; what
    // must be missing is any file in it.
    EXPECT_TRUE(output_files(dir).empty()) << c.name;
    EXPECT_FALSE(dir.exists("SS") || dir.exists("I.dat")) << c.name;
  }
}

// Grid site classes II, ii, III: the file of ii is refused after the one of II. Where the
// file system ignores case (Windows), its name is the name of the II file, and the run
// stops before opening it, so the II file stays complete; elsewhere both files are made,
// the one of ii with its header only.
TEST(CodeMessages, AFileWhoseNameDiffersFromAnEarlierOneOnlyInCaseLeavesThatOneWhole) {
  // The two rounds put the odd spelling second and third. In the first, the run ends before III is
  // reached; in the second, III is already complete when iI is refused.
  for (const auto& [second, third] : {std::pair{"ii", "III"}, std::pair{"III", "iI"}}) {
    WorkDir dir;
    write_inputs(dir, {.site_classes = {"II", second, third}});
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, refused_run_status) << second << third;
    EXPECT_EQ(run.out, opening_lines() + console("Site Class Error") + std::string(pause_prompt));
    // The pair holds C strings, so the comparison goes through std::string to compare characters
    // and not pointers.
    const std::string bad = std::string(second) == "ii" ? "ii" : "iI";
    EXPECT_NE(run.err.find("holds the site class \"" + bad + "\""), std::string::npos) << run.err;
    EXPECT_EQ(lines_of(dir.read("output/GMIMPs_6.5-M-SS-II.dat")).size(), 4u)
        << "the earlier file keeps all its records";
    std::vector<std::string> expected = {"GMIMPs_6.5-M-SS-II.dat"};
    if (std::string(second) == "III") expected.push_back("GMIMPs_6.5-M-SS-III.dat");
    if (!windows_build()) {
      expected.push_back("GMIMPs_6.5-M-SS-" + bad + ".dat");
      EXPECT_EQ(dir.read("output/GMIMPs_6.5-M-SS-" + bad + ".dat"), grid_header + "\r\n");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(output_files(dir), expected);
  }
}

// The leading columns of this header are 34 characters wide and those of a record 35, which gives
// line lengths of 1069 and 1070 with the 1035 characters that follow in both.
const std::string sites_header = "    Mw   TOF siteclass       Rrup " + zero_table_labels();

// The count of 4 is the three grid files and the one for the sites. The second site is written
// with commas, which separate values just as blanks do. The event type of a site is read but has
// no column in the record.
TEST(SitesFile, WrittenAfterTheGridFilesWithOneRecordPerSite) {
  WorkDir dir;
  GridControl control;
  control.iflag_specific_sites = "1";
  write_inputs(dir, control,
               site_list({"6.5 SS M II 25.0", "5.0, TF, A, III, 120.5", "8.0 U M I 0"}));
  const RunResult run = dir.run();
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(output_files(dir).size(), 4u);
  const std::string bytes = dir.read("output/GMIMPs_specific_sites_siteclass.dat");
  const std::vector<std::string> lines = lines_of(bytes);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], sites_header);
  EXPECT_EQ(lines[0].size(), 1069u);
  EXPECT_EQ(lines[1], "  6.50 SS    II            25.00000" + repeated(one, 69));
  EXPECT_EQ(lines[2], "  5.00 TF    III          120.50000" + repeated(one, 69));
  // At distance 0 with c7 = 0 the logarithm is -Infinity and 0 times that is NaN.
  EXPECT_EQ(lines[3], "  8.00 U     I              0.00000" + repeated("            NaN", 69));
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 1070u);
}

// The magnitude has 6 characters with 2 decimals and the distance 12 with 5. 1000.00 needs 7 and
// 1000000.00000 needs 13, so both turn into asterisks. -99.99 and -99999.99219 fill their fields
// exactly; the latter ends in 219 because the nearest single-precision number to 99999.99 is
// 99999.9921875.
TEST(SitesFile, FieldsTooNarrowForTheirValueShowAsterisks) {
  WorkDir dir;
  GridControl control;
  control.iflag_specific_sites = "1";
  write_inputs(dir, control, site_list({"1000.0 SS M II 1000000.0", "-99.99 SS M II -99999.99"}));
  ASSERT_EQ(dir.run().exit_status, 0);
  const std::vector<std::string> lines =
      lines_of(dir.read("output/GMIMPs_specific_sites_siteclass.dat"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(0, 35), "****** SS    II        ************");
  EXPECT_EQ(lines[2].substr(0, 35), "-99.99 SS    II        -99999.99219");
}

// A negative number of sites counts as none: the run succeeds and the file is still made.
TEST(SitesFile, NoSitesGiveTheHeaderOnly) {
  for (const char* n : {"0", "-3"}) {
    WorkDir dir;
    GridControl control;
    control.iflag_specific_sites = "1";
    write_inputs(dir, control, site_list(std::atoi(n), {}));
    ASSERT_EQ(dir.run().exit_status, 0) << n;
    EXPECT_EQ(dir.read("output/GMIMPs_specific_sites_siteclass.dat"), sites_header + "\r\n") << n;
  }
}

// Sites are looked up and written one by one, so the bad second site ends the run with the first
// record on disk and the third site untouched. Two lines also mean that no part of the refused
// record was written. The grid files come before the sites and are complete.
TEST(SitesFile, BadCodeAtASiteKeepsTheSitesBeforeIt) {
  WorkDir dir;
  GridControl control;
  control.iflag_specific_sites = "1";
  write_inputs(dir, control, site_list({"6.5 SS M II 25.0", "6.5 SS M IV 25.0", "6.5 SS M I 1"}));
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, refused_run_status);
  EXPECT_EQ(run.out, opening_lines() + console("Site Class Error") + std::string(pause_prompt));
  const std::vector<std::string> lines =
      lines_of(dir.read("output/GMIMPs_specific_sites_siteclass.dat"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "  6.50 SS    II            25.00000" + repeated(one, 69));
  EXPECT_EQ(lines_of(dir.read("output/GMIMPs_6.5-M-SS-III.dat")).size(), 4u);
}

}  // namespace
}  // namespace gmimp::testing
