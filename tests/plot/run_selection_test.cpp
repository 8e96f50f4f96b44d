// What a call draws from a folder that holds more than one run's files: the newest run
// only (older files listed, drawn with --all), never a file without data lines or cut
// short, nothing left of an earlier call's output, and every other file left as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "sample_results.h"
#include "test_support/run_program.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;

// The calls below name no result folder, so each test puts its files in `output` under
// `directory`, which is where the program runs.
ProgramRun plot(const std::vector<std::string>& args, const fs::path& directory) {
  return testing::run_program(GMIMP_PLOT_EXECUTABLE, args, directory);
}

bool has(const std::string& text, std::string_view piece) {
  return text.find(piece) != std::string::npos;
}

// Sets back the time of writing of every file in `folder` (not of its subfolders).
void make_older(const fs::path& folder, std::chrono::minutes by) {
  // Each file moves by the same amount, so the files of one run stay as close in time as they were
  // and still count as one run. Call this before a newer run is written, or that run is aged too.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) fs::last_write_time(entry.path(), entry.last_write_time() - by);
  }
}

// The names and contents of the files of a folder.
std::map<std::string, std::string> folder_files(const fs::path& folder) {
  // Keyed by name, so two snapshots compare equal in whatever order the iterator gives the files;
  // one added, removed or changed file makes them differ.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = testing::read_bytes(entry.path());
  }
  return files;
}

// Returns the names rather than a yes or no, so that a failed comparison with the empty set prints
// which files were left.
std::set<std::string> names_starting(const fs::path& folder, std::string_view start) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(start)) names.insert(name);
  }
  return names;
}

// One complete line with its CR LF and nothing after it. CutShort also uses its size as the length
// of a line: 15 + 69 × 15 = 1050 characters and 2 for the line end, 1052 bytes.
const std::string header_only = testing::grid_header(testing::standard_labels()) + "\r\n";

// Files a user keeps beside the figures; the second has a name a figure could have.
const std::map<std::string, std::string> foreign_files = {
    {"notes.txt", "my notes\n"},
    {"my_01_PGA.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n"},
    {"7.0-M-TF_01_PGA.svg.orig", "a copy\n"},
};

// Gives each test four older result files, three newer ones of which one holds no data, and a
// plots folder where the first call's output lies among foreign files.
class FolderOfTwoRuns : public ::testing::Test {
 protected:
  // An earlier run (with specific sites) drawn with --csv; two hours later a run whose
  // third site class was refused, leaving its file with the header only.
  void SetUp() override {
    testing::write_plausible_run(results_, 6.5f, "M", "SS", 20, true);
    // This call creates the plots folder and fills it with output that later calls have to clear
    // away. write_bytes makes no folder, so the foreign files can only come after it.
    const ProgramRun first = plot({"--csv"}, dir_.path());
    ASSERT_EQ(first.exit_status, 0) << first.err;
    // Proves that the old figure was there; otherwise its absence in a later test would show
    // nothing. A fatal failure in SetUp also keeps the test body from running.
    ASSERT_TRUE(fs::exists(plots_ / "6.5-M-SS_01_PGA.svg"));
    for (const auto& [name, bytes] : foreign_files) testing::write_bytes(plots_ / name, bytes);
    // Has to stand between the two runs, so that only the first is aged. 125 minutes is the "2 h 5
    // min" the page is expected to state.
    make_older(results_, std::chrono::minutes(125));
    // Without sites this time, so the site file in the folder still belongs to the older run.
    testing::write_plausible_run(results_, 7.0f, "M", "TF", 20, false);
    // Replaces the complete class III file that the line above has just written.
    testing::write_bytes(results_ / "GMIMPs_7.0-M-TF-III.dat", header_only);
  }

  // Members are initialised in the order they are declared: results_ is built from dir_ and plots_
  // from results_, so the order of these three has to stay.
  testing::TempDir dir_;
  fs::path results_ = dir_.path() / "output";
  fs::path plots_ = results_ / "plots";
};

TEST_F(FolderOfTwoRuns, OnlyTheNewestRunIsDrawnAndOnlyItsFiguresRemain) {
  const ProgramRun run = plot({}, dir_.path());
  // The file without data brings the status to 1 and is the one in the summary's count; the four
  // older files (three site classes and the site file) have a message of their own.
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(has(run.err,
                  "gmimp-plot: GMIMPs_7.0-M-TF-III.dat: holds its header line only, no data line "
                  "(a run that stopped before its first record leaves such a file) (not drawn)\n"))
      << run.err;
  EXPECT_TRUE(has(run.err,
                  "gmimp-plot: 4 result files are from an older run and not drawn "
                  "(--all draws them)"))
      << run.err;
  EXPECT_TRUE(has(run.out, "; 1 result file not drawn\n")) << run.out;

  EXPECT_TRUE(fs::exists(plots_ / "7.0-M-TF_01_PGA.svg"));
  EXPECT_TRUE(fs::exists(plots_ / "7.0-M-TF_spectra.svg"));
  EXPECT_EQ(names_starting(plots_, "6.5"), std::set<std::string>{});
  EXPECT_EQ(names_starting(plots_, "specific_sites"), std::set<std::string>{});
  EXPECT_FALSE(fs::exists(plots_ / "gmimp_results.csv"));  // the earlier call's table
  // The foreign names come close to those of figures: one ends like a figure of this program,
  // another is a figure's full name with .orig added. A clean-up by loose pattern would lose them.
  const std::map<std::string, std::string> after = folder_files(plots_);
  for (const auto& [name, bytes] : foreign_files) {
    ASSERT_TRUE(after.count(name)) << name;
    EXPECT_EQ(after.at(name), bytes) << name;
  }

  const std::string html = testing::read_bytes(plots_ / "index.html");
  EXPECT_TRUE(has(html,
                  "<p>Files not drawn:</p>\n<ul class=\"problems\">\n<li>GMIMPs_7.0-M-TF-"
                  "III.dat: holds its header line only"))
      << html;
  EXPECT_TRUE(
      has(html, "Site classes: I, II (files GMIMPs_7.0-M-TF-I.dat, GMIMPs_7.0-M-TF-II.dat)."));
  EXPECT_TRUE(has(html,
                  "Older results, written more than a minute before the newest result file "
                  "(not drawn; gmimp-plot --all draws them):"));
  EXPECT_TRUE(has(html, "<li>GMIMPs_6.5-M-SS-I.dat: written "));
  EXPECT_TRUE(has(html, ", 2 h 5 min before the newest result file</li>")) << html;
  EXPECT_TRUE(has(html, "<li>GMIMPs_specific_sites_siteclass.dat: written "));
}

TEST_F(FolderOfTwoRuns, AllDrawsTheOlderRunApart) {
  const ProgramRun run = plot({"--all", "--measure", "PGV", "--csv"}, dir_.path());
  EXPECT_EQ(run.exit_status, 1) << run.err;  // the file of the header only is still not drawn
  // PGV is asked for, yet the PGA figures of both grid runs are expected; the choice shows in the
  // figure of the specific sites, numbered 02 because PGV is the second label.
  EXPECT_TRUE(fs::exists(plots_ / "7.0-M-TF_01_PGA.svg"));
  EXPECT_TRUE(fs::exists(plots_ / "6.5-M-SS_older1_01_PGA.svg"));
  EXPECT_TRUE(fs::exists(plots_ / "specific_sites_02_PGV.svg"));
  // This plain name was drawn by the call in SetUp. Under --all the older run takes the name with
  // older1, so the earlier figure must be gone.
  EXPECT_FALSE(fs::exists(plots_ / "6.5-M-SS_01_PGA.svg"));
  const std::string html = testing::read_bytes(plots_ / "index.html");
  EXPECT_TRUE(has(html, "(drawn below, as --all asks):"));
  EXPECT_TRUE(has(html,
                  "<h2>Mw 6.5 \u00B7 event type M \u00B7 fault type SS \u2014 older results, "
                  "written "));
  const std::string csv = testing::read_bytes(plots_ / "gmimp_results.csv");
  // The leading line break ties the match to the start of a row, where the file name stands.
  EXPECT_TRUE(has(csv, "\nGMIMPs_6.5-M-SS-I.dat,"));
  EXPECT_TRUE(has(csv, "\nGMIMPs_7.0-M-TF-II.dat,"));
  EXPECT_FALSE(has(csv, "GMIMPs_7.0-M-TF-III.dat"));
}

TEST_F(FolderOfTwoRuns, TheCommandLineIsCheckedBeforeAnythingIsWritten) {
  // Compared after each case by name and content, so a figure removed too early shows as well as
  // one written too early.
  const std::map<std::string, std::string> before = folder_files(plots_);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The site file belongs to the older run, hence --all in the cases on --measure. There are 23
  // labels, so 24 is one beyond the last. In the last case SA=g is valid and the error has to name
  // the second unit.
  const Case cases[] = {
      {{"--all", "--measure", "PGD"},
       "gmimp-plot: --measure \"PGD\": no such measure in GMIMPs_specific_sites_siteclass.dat "
       "(its measures: PGA, PGV, SA(0.04s),"},
      {{"--measure", "24", "--all"}, "gmimp-plot: --measure \"24\": no such measure"},
      {{"--unit", "PGD=cm"},
       "gmimp-plot: --unit \"PGD=cm\": no measure PGD in the files (PGA, PGV, SA(0.04s),"},
      {{"--unit", "SA=g", "--unit", "T=s"}, "gmimp-plot: --unit \"T=s\": no measure T"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = plot(c.args, dir_.path());
    EXPECT_EQ(run.exit_status, 2) << c.message;
    // rfind from position 0 matches only at the start, so the message must come first in the
    // output, while the list of measures may run on after the expected text.
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder_files(plots_), before) << c.message;
  }
}

TEST_F(FolderOfTwoRuns, APageOrTableOfSomeoneElseInTheOutputFolderStopsTheCall) {
  for (const char* name : {"index.html", "gmimp_results.csv"}) {
    // A fresh folder for each name, so that the refusal is due to this one file; --csv is given
    // because the table's name matters only when a table is to be written.
    testing::TempDir out;
    testing::write_bytes(out.path() / name, "mine\n");
    const ProgramRun run = plot({"--csv", "--out", out.path().string()}, dir_.path());
    EXPECT_EQ(run.exit_status, 2) << name;
    EXPECT_TRUE(
        has(run.err, std::string(name) + " was not written by gmimp-plot and is left alone"))
        << run.err;
    // Equality of the whole folder also shows that no figure was written before the call stopped.
    EXPECT_EQ(folder_files(out.path()), (std::map<std::string, std::string>{{name, "mine\n"}}));
  }
}

TEST(CutShort, AGridFileCutShortIsNotDrawnAndItsSiblingsAre) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> cut;  // the new text of the class II file
    std::string message;                                 // "" when it is still drawn
  };
  const auto line_bytes = header_only.size();  // a data line is as long as the header
  const Case cases[] = {
      {"broken off inside a line",
       [](const std::string& file) { return file.substr(0, file.size() - 500); },
       "gmimp-plot: GMIMPs_7.0-M-TF-II.dat: line 21: the file is cut short: its last line has "
       "552 of the 1050 characters of a data line, and no line end (not drawn)\n"},
      {"ended after whole lines",
       [&](const std::string& file) { return file.substr(0, line_bytes * 13); },
       "gmimp-plot: GMIMPs_7.0-M-TF-II.dat: cut short: its 12 grid distances are the first of "
       "the 20 of GMIMPs_7.0-M-TF-I.dat of the same run (not drawn)\n"},
      {"fewer lines of another grid",
       [](const std::string&) {
         // Also 12 distances, but from 2 to 100 instead of the first 12 of a grid from 1 to 200,
         // so the file is complete in itself and has to be drawn.
         return testing::plausible_grid_file(7.0f, "II", testing::log_grid(2.0f, 100.0f, 12));
       },
       ""},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const fs::path results = dir.path() / "output";
    testing::write_plausible_run(results, 7.0f, "M", "TF", 20, false);
    const fs::path second = results / "GMIMPs_7.0-M-TF-II.dat";
    testing::write_bytes(second, c.cut(testing::read_bytes(second)));
    const ProgramRun run = plot({"--csv"}, dir.path());
    // The page and the table are read in the failing cases too: one bad file must not keep its
    // siblings from being drawn.
    const std::string html = testing::read_bytes(results / "plots" / "index.html");
    const std::string csv = testing::read_bytes(results / "plots" / "gmimp_results.csv");
    if (c.message.empty()) {
      EXPECT_EQ(run.exit_status, 0) << c.what << "\n" << run.err;
      EXPECT_TRUE(has(html, "Site classes: I, II, III")) << c.what;
    } else {
      EXPECT_EQ(run.exit_status, 1) << c.what;
      EXPECT_TRUE(has(run.err, c.message)) << c.what << "\n" << run.err;
      EXPECT_TRUE(has(html, "Site classes: I, III (files")) << c.what;
      EXPECT_FALSE(has(csv, "GMIMPs_7.0-M-TF-II.dat")) << c.what;
    }
  }
}

}  // namespace
}  // namespace gmimp::plot
