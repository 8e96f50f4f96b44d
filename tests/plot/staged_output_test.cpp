// The call's files under temporary names: nothing is in place before the commit, nothing
// is left after an abandoned call, and only what gmimp-plot wrote is ever replaced.
#include "plot/staged_output.h"

#include <gtest/gtest.h>

#include "plot/figure_style.h"
#include "plot/output_files.h"
#include "sample_results.h"
#include "test_support/run_program.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StagedOutput, AnAbandonedCallLeavesNothingNotEvenTheFoldersItMade) {
  testing::TempDir dir;
  const fs::path d = dir.path();
  testing::write_bytes(d / "kept.txt", "mine");
  {
    StagedOutput output;
    EXPECT_FALSE(output.write(d / "new" / "deeper" / "x_MEAN.csv", "rup_mag,1\n"));
    EXPECT_FALSE(output.write(d / "7.0-M-TF_01_PGA.svg", svg_start(1, 1)));
    EXPECT_TRUE(fs::exists(staging_path(d / "new" / "deeper" / "x_MEAN.csv")));
    EXPECT_FALSE(fs::exists(d / "7.0-M-TF_01_PGA.svg"));  // not before the commit
  }
  EXPECT_EQ(names_in(d), std::vector<std::string>{"kept.txt"});
}

TEST(StagedOutput, ACommitPutsEverythingInPlaceAndRemovesOnlyEarlierOwnFiles) {
  testing::TempDir dir;
  const fs::path d = dir.path();
  const std::string own_svg = svg_start(10, 10) + std::string(svg_end);
  testing::write_bytes(d / "6.5-M-SS_01_PGA.svg", own_svg);   // an earlier call's
  testing::write_bytes(d / "6.5-M-SS_02_PGV.svg", "<svg/>");  // another program's
  // An interrupted call's, one of them of the first file this call writes.
  testing::write_bytes(d / ".index.html.gmimp-plot-part", "<!");
  testing::write_bytes(d / ".7.0-M-TF_01_PGA.svg.gmimp-plot-part", "<?xml");
  testing::write_bytes(d / "7.0-M-TF_01_PGA.svg", own_svg);  // replaced
  StagedOutput output;
  // Spelt otherwise, the folder is cleared of what an interrupted call left, never of
  // this call's own files.
  EXPECT_FALSE(output.write(d / "7.0-M-TF_01_PGA.svg", "<new/>"));
  EXPECT_FALSE(output.write(d / "." / "index.html", "<new page>"));
  EXPECT_FALSE(output.write(d.string() + "//." + "/vt_MEAN.csv", "rup_mag,2\n"));
  EXPECT_EQ(testing::read_bytes(d / ".7.0-M-TF_01_PGA.svg.gmimp-plot-part"), "<new/>");

  const PlotProblem twice = output.write(d / "7.0-M-TF_01_PGA.svg", "again");
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->exit_status, exit_usage_error);
  const PlotProblem theirs = output.write(d / "6.5-M-SS_02_PGV.svg", own_svg);
  ASSERT_TRUE(theirs);
  EXPECT_EQ(theirs->message, (d / "6.5-M-SS_02_PGV.svg").string() +
                                 " was not written by gmimp-plot and is left alone");
  EXPECT_FALSE(output.failure());

  EXPECT_EQ(output.commit(d), std::vector<std::string>{});
  EXPECT_EQ(names_in(d), (std::vector<std::string>{"6.5-M-SS_02_PGV.svg", "7.0-M-TF_01_PGA.svg",
                                                   "index.html", "vt_MEAN.csv"}));
  EXPECT_EQ(testing::read_bytes(d / "7.0-M-TF_01_PGA.svg"), "<new/>");
  EXPECT_EQ(testing::read_bytes(d / "6.5-M-SS_02_PGV.svg"), "<svg/>");
}

TEST(StagedOutput, TablesCutBackAndPlacesChecked) {
  testing::TempDir dir;
  const fs::path d = dir.path();
  StagedOutput output;
  PlotProblem refusal;
  StagedFile* file = output.open(d / "t_MEAN.csv", refusal, "rup_mag,");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->write("rup_mag,dist\n1,2\n"));
  EXPECT_TRUE(file->cut_back(13));
  EXPECT_TRUE(file->write("3,4\n"));
  EXPECT_TRUE(file->close());
  EXPECT_EQ(output.commit(d), std::vector<std::string>{});
  EXPECT_EQ(testing::read_bytes(d / "t_MEAN.csv"), "rup_mag,dist\n3,4\n");

  // A table of its own kind is known by its beginning, also cut short; folders and files
  // below a file are refused before anything is written.
  testing::write_bytes(d / "cut_MEAN.csv", "rup_m");
  testing::write_bytes(d / "theirs_MEAN.csv", "a,b\n");
  fs::create_directory(d / "folder_MEAN.csv");
  const StagedOutput next;
  EXPECT_FALSE(next.check(d / "t_MEAN.csv", "rup_mag,"));
  EXPECT_FALSE(next.check(d / "cut_MEAN.csv", "rup_mag,"));
  EXPECT_FALSE(next.check(d / "new" / "x_MEAN.csv", "rup_mag,"));
  const std::pair<const char*, int> refused[] = {{"theirs_MEAN.csv", exit_usage_error},
                                                 {"folder_MEAN.csv", exit_usage_error},
                                                 {"t_MEAN.csv/x_MEAN.csv", exit_data_error}};
  for (const auto& [place, status] : refused) {
    const PlotProblem problem = next.check(d / place, "rup_mag,");
    ASSERT_TRUE(problem) << place;
    EXPECT_EQ(problem->exit_status, status) << place;
  }
  EXPECT_EQ(names_in(d), (std::vector<std::string>{"cut_MEAN.csv", "folder_MEAN.csv", "t_MEAN.csv",
                                                   "theirs_MEAN.csv"}));
}

}  // namespace
}  // namespace gmimp::plot
