/*
 * Drives the command line tool inside the test process: argument lists go to tool_main, and the
 * tests check the status it returns, the bytes given to its output and error streams, and the
 * files it writes. run() joins the captured streams and the status in a Ran, while the ToolRun
 * fixture gives each test a folder of its own for input and output files. The shared argument
 * lists rupture and control_grid are completed through with(), which appends, so a test can add an
 * option or repeat one to replace its value.
 */
#include "scenario_tool/tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenario/control_text.h"
#include "scenario_tool/argument_files.h"

namespace gmimp::scenario_tool {
namespace {

struct Ran {
  int status;
  std::string out, err;
};

// Takes the arguments by value because the views handed to tool_main point into these strings,
// which have to live until it returns.
Ran run(std::vector<std::string> args) {
  Ran ran;
  // The output callback answers whether the bytes were written. It returns true here; a false
  // answer makes the tool end with exit_file_error, as SaysWhenStandardOutputCannotBeWritten
  // checks.
  const ToolStreams streams{[&](std::string_view bytes) {
                              ran.out += bytes;
                              // Nothing is added between the pieces, so a line end found in err
                              // came from the tool itself. The one-line check of the refusals
                              // relies on this.
                              return true;
                            },
                            [&](std::string_view line) { ran.err += line; }};
  const std::vector<std::string_view> views(args.begin(), args.end());
  ran.status = tool_main(views, streams);
  return ran;
}

class ToolRun : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so that two tests of this fixture running at the same
    // time in separate processes do not delete each other's files.
    folder_ =
        std::filesystem::temp_directory_path() /
        ("gmimp-scenario-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  // Runs after the test body has ended, also when an ASSERT left it early. Streams that are local
  // to the body are closed by then, which matters on Windows, where an open file can block the
  // removal.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Writes the text unchanged and returns the full path to pass as an argument. Binary mode keeps
  // the line ends and any NUL as the test spells them; the temporary stream closes at the end of
  // its statement, so the file is complete before the tool opens it.
  std::string file(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::string table() const { return GMIMP_EXAMPLE_TABLE; }
  std::filesystem::path folder_;
};

// A complete rupture: a trace of three longitude and latitude pairs, the dip, and the top and
// bottom depths. It names no command and no sites, so both distances and map can use it.
const std::vector<std::string> rupture = {
    "--trace", "103,31,103.4,31.35,103.9,31.6", "--dip", "40", "--top", "1", "--bottom", "18"};

// Copies head, so the shared lists stay unchanged. The tail comes last, and where an option is
// repeated the later value counts: control_grid followed by "--mw", "6,5" writes 6,5 and not 6.5.
std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST_F(ToolRun, WritesTheDistancesAsCsv) {
  // One site is separated by blanks and has a class, the other is separated by a comma and has
  // none.
  const std::string sites = file("sites.txt", "103.2 31.2 II\n104.5,31\n");
  const Ran ran = run(with(with({"distances"}, rupture), {"--sites", sites}));
  ASSERT_EQ(ran.status, exit_success) << ran.err;
  EXPECT_EQ(ran.err, "");
  std::istringstream lines(ran.out);
  std::string line;
  std::getline(lines, line);
  // The comparison of the whole line also fixes the line end: with CR LF, getline would leave a CR
  // at the end of the header.
  EXPECT_EQ(line, "site,lon,lat,site_class,rrup_km,rjb_km,rx_km,rrup_float32");
  std::getline(lines, line);
  EXPECT_TRUE(line.starts_with("1,103.2,31.2,II,")) << line;
  std::getline(lines, line);
  // The missing class stays as an empty field, hence the two commas, and the later columns keep
  // their places.
  EXPECT_TRUE(line.starts_with("2,104.5,31,,")) << line;
  EXPECT_FALSE(std::getline(lines, line));
}

TEST_F(ToolRun, TakesTheTraceFromAFileToo) {
  const std::string sites = file("sites.txt", "103.2 31.2 II\n104.5,31\n");
  // A heading line, then one point each separated by a blank, a tab and a semicolon. These are the
  // points of rupture, so the output must match that of --trace byte for byte.
  const std::string trace = file("trace.txt", "lon lat\n103 31\n103.4\t31.35\n103.9;31.6\n");
  const Ran given = run(with(with({"distances"}, rupture), {"--sites", sites}));
  const Ran from_file = run({"distances", "--trace-file", trace, "--dip", "40", "--top", "1",
                             "--bottom", "18", "--sites", sites});
  ASSERT_EQ(from_file.status, exit_success) << from_file.err;
  EXPECT_EQ(from_file.out, given.out);
  const std::string classes = file("classes.txt", "103 31 I\n104 31\n");
  const Ran refused = run({"distances", "--trace-file", classes, "--dip", "40", "--top", "1",
                           "--bottom", "18", "--sites", sites});
  EXPECT_EQ(refused.status, exit_input_error);
  EXPECT_EQ(refused.err, "gmimp-scenario: " + classes +
                             ": line 1: a point of the trace is a longitude and a latitude\n");
}

TEST_F(ToolRun, DrawsTheMapIntoItsFile) {
  const std::string out = (folder_ / "map.svg").string();
  const Ran ran =
      run(with(with({"map"}, rupture),
               {"--table", table(), "--mw", "7.2", "--fault", "TF", "--event", "M", "--site-class",
                "II", "--measure", "PGA", "--points", "60x40", "--unit", "g", "--out", out}));
  ASSERT_EQ(ran.status, exit_success) << ran.err;
  // With --out the drawing goes to the file, and standard output must stay empty.
  EXPECT_EQ(ran.out, "");
  std::ifstream svg(out);
  const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(text.starts_with("<?xml"));
  // The arguments ask for no particular level, and the title still has to say that the map shows
  // the median.
  EXPECT_NE(text.find("PGA, median, site class II"), std::string::npos);
}

TEST_F(ToolRun, SaysWhenStandardOutputCannotBeWritten) {
  std::string err;
  const ToolStreams full{[](std::string_view) { return false; },
                         [&](std::string_view line) { err += line; }};
  const std::vector<std::string_view> args = {"labels", "--table", GMIMP_EXAMPLE_TABLE};
  // A failed write counts as a file error, not an input error, even though the arguments are
  // valid.
  EXPECT_EQ(tool_main(args, full), exit_file_error);
  EXPECT_EQ(err, "gmimp-scenario: standard output: cannot be written\n");
}

TEST_F(ToolRun, ListsTheLabels) {
  const Ran ran = run({"labels", "--table", table()});
  ASSERT_EQ(ran.status, exit_success);
  EXPECT_TRUE(ran.out.starts_with("PGA\nPGV\nSA("));
}

TEST_F(ToolRun, RefusesWhatItCannotFollowInOneLine) {
  // The latitude 95 is beyond 90 degrees. It stands on the second line, after a valid site, so the
  // message must count lines correctly.
  const std::string bad_sites = file("bad.txt", "103.2 31.2\n103 95\n");
  const std::string good_sites = file("good.txt", "103.2 31.2\n");
  // Complete and valid by itself. A case appends one option again with a bad value: "--mw", "8"
  // after "--mw", "7.2" is refused as 8, above the limit of 7.8.
  const std::vector<std::string> scenario = {"--table",      table(), "--mw",      "7.2",
                                             "--fault",      "TF",    "--event",   "M",
                                             "--site-class", "II",    "--measure", "PGA"};
  // Each case gives the start of the message after the program's name. Some cases are wrong in
  // more than one way and so fix which complaint comes first: "--dip sixty" is reported before the
  // missing trace, and a line end in --mw before the missing --fault.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"draw"}, exit_input_error, "unknown command \"draw\" (distances, map, control or labels)"},
      {{"distances", "--dip"}, exit_input_error, "--dip needs a value"},
      {{"distances", "--dip", "sixty"}, exit_input_error, "--dip sixty: not a value it takes"},
      {{"distances", "--colour", "red"}, exit_input_error, "unknown option --colour"},
      {{"distances", "--sites", good_sites},
       exit_input_error,
       "the rupture needs --trace (or --trace-file), --dip, --top and --bottom"},
      {with({"distances", "--sites", good_sites, "--trace", "103,31,103,31", "--dip", "50", "--top",
             "0", "--bottom", "10"},
            {}),
       exit_input_error, "bad rupture: trace[0] and trace[1] are the same point"},
      {with(with({"distances"}, rupture), {"--sites", bad_sites}), exit_input_error,
       bad_sites + ": line 2: (103, 95) is not a longitude and latitude in degrees"},
      {with(with({"distances"}, rupture), {"--sites", (folder_ / "none.txt").string()}),
       exit_file_error, (folder_ / "none.txt").string() + ": cannot be opened"},
      {with(with({"map"}, rupture), {"--table", (folder_ / "none.txt").string()}), exit_file_error,
       (folder_ / "none.txt").string() + ": cannot be opened"},
      {with(with(with({"map"}, rupture), scenario), {"--mw", "8"}), exit_input_error,
       "ERROR AND WARNING: Mw BEYOND APPLICABLE RANGE: --mw 8 is outside 4.0 to 7.8"},
      {with(with(with({"map"}, rupture), scenario), {"--site-class", "iv"}), exit_input_error,
       "Site Class Error: the site class is none of I, II, III"},
      {with(with(with({"map"}, rupture), scenario), {"--measure", "PGD"}), exit_input_error,
       "--measure PGD: none of the table's labels, nor a number from 1 to 23"},
      {with(with(with({"map"}, rupture), scenario), {"--out", (folder_ / "no" / "m.svg").string()}),
       exit_file_error, (folder_ / "no" / "m.svg").string() + ": cannot be created"},
      {{"control", "--event", "M", "--site-classes", "I", "II", "III", "--rrup-max", "200"},
       exit_input_error,
       "control needs --mw, --fault, --rrup-min, --n-distances"},
      {{"control", "--site-classes", "I", "II"}, exit_input_error, "--site-classes needs 3 values"},
      {{"control", "--site", "7", "SS", "M", "I"}, exit_input_error, "--site needs 5 values"},
      {{"control", "--mw", "7\n8"},
       exit_input_error,
       "--mw: a value of a control file holds no line end"},
      {{"control", "--site", "7", "SS", "M", "I\r", "10"},
       exit_input_error,
       "--site: a value of a control file holds no line end"},
      {{"labels", "@" + (folder_ / "none.txt").string()},
       exit_file_error,
       (folder_ / "none.txt").string() + ": cannot be read"},
  };
  for (const auto& c : cases) {
    const Ran ran = run(c.args);
    EXPECT_EQ(ran.status, c.status) << c.err;
    EXPECT_TRUE(ran.err.starts_with("gmimp-scenario: " + c.err)) << ran.err;
    // The first line end must be the last character, so the message is exactly one line. For an
    // empty err both sides would be npos and agree; the prefix check above is what catches that.
    EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << ran.err;
  }
}

// The classes are deliberately out of their usual order, III, I, II, so a command that sorted them
// would not match the expected file.
const std::vector<std::string> control_grid = {
    "control", "--mw", "6.5", "--event",    "A",   "--fault",    "NS",  "--site-classes",
    "III",     "I",    "II",  "--rrup-min", "0.1", "--rrup-max", "200", "--n-distances",
    "60"};

// The checked writer and the command write the same file for the same values: one layout.
TEST_F(ToolRun, WritesTheControlFileOfTheCheckedWriter) {
  scenario::GridControl grid;
  grid.Mw = 6.5f;
  grid.event_type = CoefficientLine::event_type_A;
  grid.fault_type = CoefficientLine::fault_type_NS;
  grid.site_classes = {CoefficientLine::site_class_III, CoefficientLine::site_class_I,
                       CoefficientLine::site_class_II};
  grid.Rrup_min = 0.1f;
  grid.Rrup_max = 200.0f;
  grid.No_dis1 = 60;
  // The command copies values as they are spelled, while the writer formats floats. The arguments
  // below must therefore use the writer's spelling: "7" for 7.0f and "1e-05" for 1e-5f.
  const std::vector<scenario::ControlSite> sites = {
      {7.0f, CoefficientLine::fault_type_SS, CoefficientLine::event_type_M,
       CoefficientLine::site_class_II, 12.5f},
      {5.5f, CoefficientLine::fault_type_U, CoefficientLine::event_type_A,
       CoefficientLine::site_class_I, 1e-5f}};
  const Ran grid_only = run(control_grid);
  ASSERT_EQ(grid_only.status, exit_success) << grid_only.err;
  EXPECT_EQ(grid_only.out, scenario::control_file_text(grid, nullptr));
  const Ran with_sites = run(with(control_grid, {"--site", "7", "SS", "M", "II", "12.5", "--site",
                                                 "5.5", "U", "A", "I", "1e-05"}));
  ASSERT_EQ(with_sites.status, exit_success) << with_sites.err;
  EXPECT_EQ(with_sites.out, scenario::control_file_text(grid, &sites));
}

// The page's files: a site list after either flag, or with no site; every value as given;
// the source of each line in its own file.
TEST_F(ToolRun, WritesEachValueAsGivenWithTheSourcesOfTheLines) {
  const std::string sources = (folder_ / "sources.txt").string();
  // --specific-sites 0 sets the flag although a site follows. The five values after --site are an
  // empty text, one that starts like an option, one with a blank inside, a slash and a number;
  // none of them may be interpreted or refused.
  const Ran ran = run(with(control_grid, {"--mw", "6,5", "--specific-sites", "0", "--site", "",
                                          "--x", "M A", "/", "20.0", "--sources", sources}));
  ASSERT_EQ(ran.status, exit_success) << ran.err;
  EXPECT_TRUE(ran.out.starts_with("Mw: moment magnitude of the scenario (4.0 to 7.8)\r\n6,5\r\n"));
  EXPECT_NE(ran.out.find("list below)\r\n0\r\nNumber of specific sites:\r\n1\r\n"),
            std::string::npos);
  // Values are joined by two blanks. The first one is empty, so the line begins with the
  // separator, directly before --x.
  EXPECT_TRUE(ran.out.ends_with("Mw    TOF  M/A  class  Rrup\r\n  --x  M A  /  20.0\r\n"));
  std::ifstream written(sources, std::ios::binary);
  const std::string names((std::istreambuf_iterator<char>(written)),
                          std::istreambuf_iterator<char>());
  // One name for each line of the control file: a caption line gives "caption", and a value line
  // gives the name of what it holds.
  EXPECT_TRUE(names.starts_with("caption\nMw\ncaption\nevent_type\n")) << names;
  EXPECT_TRUE(
      names.ends_with("\ndistance_grid\ncaption\niflag_specific_sites\ncaption\n"
                      "n_specific_sites\ncaption\ncaption\ncaption\ncaption\ncaption\n"
                      "caption\ncaption\nsite 1\n"))
      << names;

  // --site-list alone gives a list of no sites, flag 1 and count 0. --specific-sites 0 changes the
  // flag but keeps the list, and a --site brings the list with it, flag 1 and count 1.
  for (const auto& [tail, flag_and_count] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{}, "0\r\n"},
           {{"--site-list"}, "1\r\nNumber of specific sites:\r\n0\r\n"},
           {{"--site-list", "--specific-sites", "0"}, "0\r\nNumber of specific sites:\r\n0\r\n"},
           {{"--site", "7", "SS", "M", "I", "10"}, "1\r\nNumber of specific sites:\r\n1\r\n"}}) {
    const Ran shaped = run(with(control_grid, tail));
    ASSERT_EQ(shaped.status, exit_success) << shaped.err;
    EXPECT_NE(shaped.out.find("list below)\r\n" + flag_and_count), std::string::npos) << shaped.out;
  }
}

// Arguments from a file, one a line: texts with blanks or a leading "--", empty texts, a
// NUL, "@" lines taken as they stand, CR LF line ends.
TEST_F(ToolRun, ReadsArgumentsFromFiles) {
  using namespace std::string_literals;
  const std::string values =
      file("values.txt",
           "--mw\r\n6 5\r\n--site\n\n--fault\n@values.txt\nI\na\0b\n--site-classes\nI\nII\nIII"s);
  const Ran ran = run(with(control_grid, {"@" + values}));
  ASSERT_EQ(ran.status, exit_success) << ran.err;
  EXPECT_NE(ran.out.find("\r\n6 5\r\n"), std::string::npos);
  EXPECT_TRUE(ran.out.ends_with("\r\n  --fault  @values.txt  I  a\0b\r\n"s)) << ran.out;
  // A CR before the line end is dropped, an empty line in between is kept, and the final line end
  // starts no further argument.
  EXPECT_EQ(argument_lines("a\n\nb\r\n"), (std::vector<std::string_view>{"a", "", "b"}));
  EXPECT_EQ(argument_lines("a\nb"), (std::vector<std::string_view>{"a", "b"}));
  // A lone line end is one empty argument, whereas an empty text, checked next, holds none.
  EXPECT_EQ(argument_lines("\n"), (std::vector<std::string_view>{""}));
  EXPECT_TRUE(argument_lines("").empty());
}

}  // namespace
}  // namespace gmimp::scenario_tool
