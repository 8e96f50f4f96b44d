// The command line seen from outside: --help and --version touch nothing, a command line
// that cannot be followed touches nothing either, --no-pause, --control FILE and runs in
// folders of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {

// Both paths are relative to the folder of a run, so a test puts a prefix such as "one/" before
// them to prepare another folder.
constexpr std::string_view control_path = "input/Variables.ctl";
constexpr std::string_view table_path = "input/Coefficients_Rrup_Siteclass.txt";

// The three grid files of the fixture's scenario.
const std::vector<std::string> grid_files = {"GMIMPs_6.5-M-SS-I.dat", "GMIMPs_6.5-M-SS-II.dat",
                                             "GMIMPs_6.5-M-SS-III.dat"};

// Standard output of a completed run without the pause.
std::string completed_without_pause() {
  // The tests compare this text for equality with all of standard output, so a pause prompt or an
  // extra line makes them fail.
  return opening_lines() + console("MISSION DONE!") +
         console("PLEASE NOTE: VIEW OUTPUT RESULTS IN output FOLDER");
}

// The arguments are taken by value and moved on, so a caller can pass a braced list or keep its
// own vector. Standard input defaults to one empty line; tests that watch the pause pass commands
// of their own.
RunResult run_with(const WorkDir& dir, std::vector<std::string> arguments,
                   std::string_view input = "\n") {
  return dir.run({.arguments = std::move(arguments)}, input);
}

// `folder` is put directly before "output/", so it must end in a slash or be empty for the folder
// the program starts in: "one/" gives "one/output/GMIMPs_6.5-M-SS-I.dat". Only the presence of the
// files is checked, not their contents.
bool has_grid_files(const WorkDir& dir, const std::string& folder) {
  for (const std::string& name : grid_files) {
    if (!dir.exists(folder + "output/" + name)) return false;
  }
  return true;
}

// --help comes last in two of the cases, after other options and folders that do not exist, and
// must still win over starting a run.
TEST(CommandLine, HelpAndVersionPrintTheirTextAndTouchNothing) {
  const struct {
    std::vector<std::string> arguments;
    const char* begins;
  } cases[] = {
      {{"--help"}, "Usage: gmimp [--no-pause] [--strict] [--control FILE] [DIR]...\n"},
      {{"-h"}, "Usage: gmimp"},
      {{"--no-pause", "some_folder", "--help"}, "Usage: gmimp"},
      {{"--strict", "a", "b", "--help"}, "Usage: gmimp"},
      {{"--version"}, "gmimp " GMIMP_VERSION "\n"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write(table_path, zero_coefficient_table());  // no control file: a run would make one
    // Taken after the inputs are written, so that a difference at the end can come only from the
    // program.
    const std::vector<std::string> before = dir.tree();
    const RunResult run = run_with(dir, c.arguments);
    EXPECT_EQ(run.exit_status, 0) << c.arguments.front();
    EXPECT_TRUE(run.out.starts_with(c.begins)) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.tree(), before) << c.arguments.front();
  }
}

// The release version on the first line; the forms of the vector code follow it
// (forms_test.cpp).
TEST(CommandLine, VersionIsTheReleaseVersion) {
  WorkDir dir;
  const std::string out = run_with(dir, {"--version"}).out;
  // The line is cut with its newline. If the output held no newline, npos + 1 would wrap to 0, the
  // cut would be empty and the comparison would fail.
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "gmimp " GMIMP_VERSION "\n");
}

// The cases also fix which complaint wins: "-x" before --help is still an error, "--control=" with
// nothing after it counts as a missing name, and the two spellings of --control count together as
// given twice.
TEST(CommandLine, ACommandLineThatCannotBeFollowedIsAUsageErrorBeforeAnyFileIsTouched) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-x", "--help"}, "unknown option \"-x\""},
      {{"a", "--no-pause", "--verbose"}, "unknown option \"--verbose\""},
      {{"--control"}, "option --control needs a file name"},
      {{"--control="}, "option --control needs a file name"},
      {{"--control", "one.ctl", "--control=two.ctl"}, "option --control given twice"},
      {{"--no-pause=yes"}, "option --no-pause takes no value"},
      {{"--strict=yes"}, "option --strict takes no value"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write(table_path, zero_coefficient_table());
    // Gives the folder "a" of the third case a coefficient table, so that a run started there
    // before the bad option was noticed would have something to work on and could show in the
    // tree.
    dir.write("a/" + std::string(table_path), zero_coefficient_table());
    const std::vector<std::string> before = dir.tree();
    const RunResult run = run_with(dir, c.arguments);
    EXPECT_EQ(run.exit_status, 2) << c.error;
    EXPECT_EQ(run.out, "") << c.error;
    // The whole text is compared. Its lines end in a bare LF, unlike the reports and notes of a
    // run, which the tests below expect with CR LF.
    EXPECT_EQ(run.err, "gmimp: " + std::string(c.error) +
                           "\nUsage: gmimp [--no-pause] [--strict] [--control FILE] [DIR]...\n"
                           "Try \"gmimp --help\" for more.\n");
    EXPECT_EQ(dir.tree(), before) << "no output folder, no control file made: " << c.error;
  }
}

TEST(CommandLine, NoPauseEndsWhereThePauseWouldBeginAndReadsNothing) {
  WorkDir dir;
  write_inputs(dir);
  // The input holds a command that would leave a folder behind if the pause read it; the missing
  // folder is then the proof that nothing was read.
  const RunResult completed = run_with(dir, {"--no-pause"}, "mkdir typed\n\n");
  EXPECT_EQ(completed.exit_status, 0) << completed.err;
  EXPECT_EQ(completed.out, completed_without_pause());
  EXPECT_FALSE(dir.exists("typed")) << "standard input is not read";

  // Replaces the inputs by ones with Mw 8.0, above the upper limit of 7.8, because a refused run
  // has a pause of its own after its message that --no-pause must leave out as well.
  write_inputs(dir, {.Mw = "8.0"});
  const RunResult refused = run_with(dir, {"--no-pause"});
  EXPECT_EQ(refused.exit_status, refused_run_status);
  EXPECT_EQ(refused.out,
            opening_lines() + console("ERROR AND WARNING: Mw BEYOND APPLICABLE RANGE"));
}

TEST(CommandLine, SeveralFoldersRunOneAfterTheOtherEachAsARunOfItsOwn) {
  WorkDir dir;
  write_inputs(dir);  // the folder the program starts in is not run
  for (const char* folder : {"one/", "two/", "three/"}) {
    dir.write(folder + std::string(table_path), zero_coefficient_table());
  }
  // The three control files give three different endings: "one" completes, "two" is refused
  // because 3.5 lies below the lower limit of 4.0, and "three" fails while Mw is read.
  dir.write("one/" + std::string(control_path), control_file({}));
  dir.write("two/" + std::string(control_path), control_file({.Mw = "3.5"}));
  dir.write("three/" + std::string(control_path), control_file({.Mw = "six"}));

  // "one" is named again at the end to show that a folder can be run twice and that a run still
  // completes after a refused and a failed one.
  const RunResult run = run_with(dir, {"--no-pause", "one", "two", "three", "one"});
  EXPECT_EQ(run.exit_status, refused_run_status) << "the first status that is not 0";
  // Read in run order: a completed run, the opening lines with the refusal, the opening lines
  // alone for the failed read, whose report goes to standard error, and a completed run again.
  EXPECT_EQ(run.out, completed_without_pause() + opening_lines() +
                         console("ERROR AND WARNING: Mw BEYOND APPLICABLE RANGE") +
                         opening_lines() + completed_without_pause());
  EXPECT_TRUE(has_grid_files(dir, "one/"));
  EXPECT_TRUE(dir.exists("two/output")) << "each run makes its own folder output";
  EXPECT_FALSE(dir.exists("output")) << "nothing is written where the program started";
  // Each report and note names the file really read.
  const std::string three = expected_full_path(dir, "three/input/Variables.ctl");
  // The report and its note are searched as one string, so the note must follow its report
  // directly.
  EXPECT_NE(run.err.find("gmimp: severe (59): list-directed I/O syntax error, unit 100, file " +
                         three + "\r\n" + "gmimp: " + three +
                         ", line 2: \"six\" is not a real number (record 2: Mw)\r\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Mw read as 3.5 (record 2, line 2 of " +
                         expected_full_path(dir, "two/input/Variables.ctl") + ")"),
            std::string::npos)
      << run.err;
  // Before each run, one line names its folder as the command line gives it, so that a
  // log of several runs says which lines belong to which.
  std::size_t before = 0;
  // Each folder in command-line order with a piece of the note its run must leave; an empty text
  // means that no note is looked for.
  const std::vector<std::pair<std::string, std::string>> runs = {
      {"one", ""},
      {"two", "Mw read as 3.5"},
      {"three", "\"six\" is not a real number"},
      {"one", ""}};
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const std::string announced =
        "gmimp: run " + std::to_string(k + 1) + " of 4 in " + runs[k].first + "\r\n";
    // Searching from the end of the previous announcement makes the order count. For k = 1 the
    // text is "gmimp: run 2 of 4 in two".
    const std::size_t at = run.err.find(announced, before);
    // Must end the test on a miss: adding to npos below would wrap around and give the later
    // searches a meaningless start.
    ASSERT_NE(at, std::string::npos) << announced << run.err;
    before = at + announced.size();
    if (!runs[k].second.empty()) {
      // The note has to stand between this announcement and the next one. If no announcement
      // follows, `next` is npos, which is greater than any position found.
      const std::size_t next = run.err.find("gmimp: run ", before);
      const std::size_t note = run.err.find(runs[k].second, before);
      EXPECT_TRUE(note != std::string::npos && note < next) << runs[k].second << run.err;
    }
  }
}

TEST(CommandLine, OneFolderGetsNoLineThatNamesIt) {
  WorkDir dir;
  dir.write("one/" + std::string(table_path), zero_coefficient_table());
  dir.write("one/" + std::string(control_path), control_file({}));
  const RunResult run = run_with(dir, {"--no-pause", "one"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, completed_without_pause());
  // An empty standard error rules out the "run 1 of 1" form of the announcement too.
  EXPECT_EQ(run.err, "");
}

TEST(CommandLine, AFolderThatCannotBeEnteredEndsItsRunAndTheNextOneRuns) {
  WorkDir dir;
  // Makes the starting folder fit to run, so that a program that stayed there after failing to
  // enter a folder would betray itself by more console output and an output folder.
  write_inputs(dir);
  dir.write("one/" + std::string(table_path), zero_coefficient_table());
  dir.write("one/" + std::string(control_path), control_file({}));
  dir.write("a_file", "not a folder");

  const RunResult run = run_with(dir, {"--no-pause", "missing", "a_file", "one"});
  // The status of the first failure stays, although the last folder runs to completion.
  EXPECT_EQ(run.exit_status, 29);
  EXPECT_EQ(run.out, completed_without_pause()) << "only the run in one starts";
  for (const char* folder : {"missing", "a_file"}) {
    const std::string path = expected_full_path(dir, folder);
    EXPECT_NE(run.err.find("gmimp: severe (29): file not found, unit 100, file " + path +
                           "\r\ngmimp: " + path +
                           " is named on the command line and is no folder that can be entered;"
                           " nothing was run there\r\n"),
              std::string::npos)
        << run.err;
  }
  EXPECT_TRUE(has_grid_files(dir, "one/"));
  EXPECT_FALSE(dir.exists("output"));
}

TEST(CommandLine, TheCommandsTypedAtThePauseRunInTheFolderOfTheRun) {
  if (wasi_build()) GTEST_SKIP() << "no command interpreter under WASI";
  WorkDir dir;
  write_inputs(dir);
  dir.write("one/" + std::string(table_path), zero_coefficient_table());
  dir.write("one/" + std::string(control_path), control_file({}));
  // Without --no-pause the pause reads this input: one command, then an empty line. The relative
  // name "typed" shows which folder the command ran in.
  const RunResult run = run_with(dir, {"one"}, "mkdir typed\n\n");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, opening_lines() + closing_lines() + std::string(pause_prompt));
  EXPECT_TRUE(dir.exists("one/typed"));
  EXPECT_FALSE(dir.exists("typed"));
}

TEST(CommandLine, ControlFileReadInsteadOfTheInputFoldersOne) {
  WorkDir dir;
  dir.write(table_path, zero_coefficient_table());
  dir.write("scenarios/grid.ctl", control_file({}));
  dir.write("scenarios/far.ctl", control_file({.Rrup_max = "300"}));

  for (const char* option : {"--control=scenarios/grid.ctl", "--control"}) {
    std::vector<std::string> arguments = {"--no-pause", option};
    // The second spelling passes the file name as an argument of its own; the first carries it
    // after the equals sign.
    if (std::string_view(option) == "--control") arguments.push_back("scenarios/grid.ctl");
    const RunResult run = run_with(dir, arguments);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, completed_without_pause());
    EXPECT_TRUE(has_grid_files(dir, ""));
    EXPECT_FALSE(dir.exists(control_path)) << "input/Variables.ctl is not read, nor made";
  }

  // Rrup_max 300 exceeds the limit of 200.0. The refusal shows that the value came from the named
  // file, and its note must give that file's path, not the usual one.
  const RunResult refused = run_with(dir, {"--no-pause", "--control", "scenarios/far.ctl"});
  EXPECT_EQ(refused.exit_status, refused_run_status);
  EXPECT_TRUE(refused.err.ends_with("gmimp: Rrup_max read as 300 (record 15, line 15 of " +
                                    expected_full_path(dir, "scenarios/far.ctl") +
                                    "); the range of application is above 0 up to 200.0\r\n"))
      << refused.err;
}

TEST(CommandLine, AMissingControlFileIsFailure29AndIsNotCreated) {
  WorkDir dir;
  dir.write(table_path, zero_coefficient_table());
  const RunResult run = run_with(dir, {"--no-pause", "--control", "scenarios/typo.ctl"});
  EXPECT_EQ(run.exit_status, 29);
  EXPECT_EQ(run.out, opening_lines());
  EXPECT_EQ(run.err, "gmimp: severe (29): file not found, unit 100, file " +
                         expected_full_path(dir, "scenarios/typo.ctl") + "\r\n");
  // Writing this file makes the folder "scenarios", which the first run did not have. Now only the
  // control file itself is missing and could be created, as open_text_file does for a missing
  // file, so the check below means something.
  dir.write("scenarios/keep", "");
  const RunResult again = run_with(dir, {"--no-pause", "--control", "scenarios/typo.ctl"});
  EXPECT_EQ(again.exit_status, 29);
  EXPECT_FALSE(dir.exists("scenarios/typo.ctl"));
}

TEST(CommandLine, ARelativeControlFileIsTakenFromWhereTheProgramStarts) {
  WorkDir dir;
  // The control file exists only where the program starts. If its name were resolved after
  // entering a folder, the runs would look for "one/scenario.ctl" and "two/scenario.ctl", which
  // are not there.
  dir.write("scenario.ctl", control_file({}));
  for (const char* folder : {"one/", "two/"}) {
    dir.write(folder + std::string(table_path), zero_coefficient_table());
  }
  const RunResult run = run_with(dir, {"--no-pause", "--control", "scenario.ctl", "one", "two"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, completed_without_pause() + completed_without_pause());
  EXPECT_TRUE(has_grid_files(dir, "one/"));
  EXPECT_TRUE(has_grid_files(dir, "two/"));
}

}  // namespace
}  // namespace gmimp::testing
