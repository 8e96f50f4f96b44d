// gmimp-plot as a user runs it: options, default folders, exit statuses and messages.
#include <gtest/gtest.h>

#include "sample_results.h"
#include "test_support/run_program.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;

// Runs the built program itself with directory as its working folder, so relative arguments and
// the default folder "output" are looked up there.
ProgramRun plot(const std::vector<std::string>& args, const fs::path& directory) {
  return testing::run_program(GMIMP_PLOT_EXECUTABLE, args, directory);
}

TEST(Program, HelpAndVersion) {
  testing::TempDir dir;
  const ProgramRun help = plot({"--help"}, dir.path());
  EXPECT_EQ(help.exit_status, 0);
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the usage line.
  EXPECT_EQ(help.out.rfind("Usage: gmimp-plot [options] [RESULT_FOLDER]\n", 0), 0u);
  EXPECT_NE(help.out.find("--csv"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const ProgramRun version = plot({"--version"}, dir.path());
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out.rfind("gmimp-plot ", 0), 0u);
  // Neither option may go on to the drawing, which would make a folder.
  EXPECT_FALSE(fs::exists(dir.path() / "plots"));
}

TEST(Program, CommandLinesThatCannotBeFollowed) {
  testing::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The case without arguments falls back to "output", which the empty folder does not have.
  // Messages are compared by their beginning, so the last case can leave out the advice that
  // follows.
  const Case cases[] = {
      {{"--bogus"}, "gmimp-plot: unknown option \"--bogus\" (try --help)\n"},
      {{"a", "b"},
       "gmimp-plot: more than one result folder given: \"b\" (several result files can be named "
       "with --compare) (try --help)\n"},
      {{"--out"}, "gmimp-plot: option --out needs a value (try --help)\n"},
      {{"--csv=yes"}, "gmimp-plot: option --csv takes no value (try --help)\n"},
      {{},
       "gmimp-plot: no result folder \"output\" (run gmimp first, or name the folder that holds "
       "its GMIMPs_*.dat files)\n"},
      {{"missing"}, "gmimp-plot: no result folder \"missing\""},
  };
  for (const Case& c : cases) {
    const ProgramRun run = plot(c.args, dir.path());
    // Status 2 stands for a command line that cannot be followed, and nothing goes to standard
    // output, where a script might take it for a result.
    EXPECT_EQ(run.exit_status, 2) << c.message;
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(Program, DefaultFolderIsOutputAndFiguresGoToItsPlotsFolder) {
  testing::TempDir dir;
  testing::write_plausible_run(dir.path() / "output", 6.5f, "M", "SS", 20, false);
  const ProgramRun run = plot({}, dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // 23 measures and one figure of spectra; there is no sites figure, as this run is written
  // without a specific-sites file.
  EXPECT_EQ(run.out, "gmimp-plot: 24 figures, index.html in output/plots\n");
  EXPECT_TRUE(fs::exists(dir.path() / "output" / "plots" / "6.5-M-SS_01_PGA.svg"));
  EXPECT_FALSE(fs::exists(dir.path() / "output" / "plots" / "gmimp_results.csv"));
}

TEST(Program, AFileThatIsNotAResultFileIsNamedWithItsLineAndLeftOut) {
  testing::TempDir dir;
  const fs::path folder = dir.path() / "run";
  testing::write_plausible_run(folder, 6.5f, "M", "SS", 10, true);
  std::string broken = testing::read_bytes(folder / "GMIMPs_6.5-M-SS-II.dat");
  broken[5 * 1052 + 100] = 'x';  // line 6, in field 7 (columns 91-105)
  testing::write_bytes(folder / "GMIMPs_6.5-M-SS-II.dat", broken);
  testing::write_bytes(folder / "GMIMPs_notes.dat", "these are my notes\r\n");

  const ProgramRun run = plot({"run", "--out", "figures", "--csv"}, dir.path());
  // Status 1 although figures were drawn: a script can tell that the output is not complete.
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(
      run.err.find("gmimp-plot: GMIMPs_6.5-M-SS-II.dat: line 6: field 7 (columns 91-105) \"  0."),
      std::string::npos)
      << run.err;
  // The message is checked in two parts because the digits between them depend on the sample
  // values.
  EXPECT_NE(run.err.find("xE+00\" is not a number (not drawn)\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("gmimp-plot: GMIMPs_notes.dat: line 1: not a gmimp result file"),
            std::string::npos)
      << run.err;
  // The other files are still drawn and tabulated; the page tells what was left out.
  EXPECT_TRUE(fs::exists(dir.path() / "figures" / "6.5-M-SS_01_PGA.svg"));
  EXPECT_TRUE(fs::exists(dir.path() / "figures" / "specific_sites_01_PGA.svg"));
  const std::string html = testing::read_bytes(dir.path() / "figures" / "index.html");
  EXPECT_NE(html.find("GMIMPs_notes.dat: line 1: not a gmimp result file"), std::string::npos);
  // Site class II is gone as a whole: one bad field leaves out its file, not just the line or the
  // point. The table below follows the same rule.
  EXPECT_NE(html.find("Site classes: I, III (files"), std::string::npos);
  const std::string csv = testing::read_bytes(dir.path() / "figures" / "gmimp_results.csv");
  EXPECT_EQ(csv.find("GMIMPs_6.5-M-SS-II.dat"), std::string::npos);
  EXPECT_NE(csv.find("GMIMPs_6.5-M-SS-III.dat"), std::string::npos);
}

TEST(Program, MeasureOfTheSitesFigure) {
  testing::TempDir dir;
  testing::write_plausible_run(dir.path(), 6.5f, "M", "SS", 5, true);
  // The number counts from 1, so 2 is PGV. This run gives the value after "=", the next one gives
  // it as a separate argument to the short option.
  const ProgramRun by_number = plot({".", "--measure=2", "-q"}, dir.path());
  EXPECT_EQ(by_number.exit_status, 0) << by_number.err;
  EXPECT_TRUE(fs::exists(dir.path() / "plots" / "specific_sites_02_PGV.svg"));

  const ProgramRun unknown = plot({".", "-m", "PGD"}, dir.path());
  // The measures are known only once the file is read, yet an unknown one still counts as a wrong
  // command line (2) and not as a bad result file (1). The message lists the labels that can be
  // chosen.
  EXPECT_EQ(unknown.exit_status, 2);
  EXPECT_NE(
      unknown.err.find("gmimp-plot: --measure \"PGD\": no such measure in "
                       "GMIMPs_specific_sites_siteclass.dat (its measures: PGA, PGV, SA(0.04s),"),
      std::string::npos)
      << unknown.err;
}

TEST(Program, OneResultFileMayBeNamed) {
  testing::TempDir dir;
  testing::write_plausible_run(dir.path() / "output", 6.5f, "M", "SS", 5, true);
  const ProgramRun run = plot({"output/GMIMPs_specific_sites_siteclass.dat", "--csv"}, dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  // Only the named file is drawn, although the grid files lie beside it, and the figures go to
  // "plots" in the folder that holds the file.
  EXPECT_EQ(run.out, "gmimp-plot: 1 figures, index.html, gmimp_results.csv in output/plots\n");
}

TEST(Program, AFolderWithoutResultFiles) {
  testing::TempDir dir;
  fs::create_directory(dir.path() / "empty");
  const ProgramRun run = plot({"empty"}, dir.path());
  // The folder exists, so the command line could be followed and the status is 1; a folder that
  // does not exist gives 2.
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "gmimp-plot: no gmimp result files (GMIMPs_*.dat) in \"empty\"\n");
}

}  // namespace
}  // namespace gmimp::plot
