// The run from start to exit, seen from outside: console bytes, exit status, folders.
#include <gtest/gtest.h>

#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {

TEST(RunSequence, MissingInputFolderIsFailure29ForTheCoefficientTable) {
  WorkDir dir;
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, 29);
  // An exact comparison: nothing may follow the opening lines on standard output when the table is
  // missing.
  EXPECT_EQ(run.out, opening_lines());
  const std::string expected_path =
      expected_full_path(dir, "input/Coefficients_Rrup_Siteclass.txt");
  // The path must be the full one, and the message ends in CR LF.
  EXPECT_EQ(run.err,
            "gmimp: severe (29): file not found, unit 100, file " + expected_path + "\r\n");
  EXPECT_TRUE(dir.exists("output")) << "the folder output is made before the table is read";
}

TEST(RunSequence, ExistingOutputFolderIsKeptAndTheRunGoesOn) {
  WorkDir dir;
  dir.write("output/keep.txt", "kept");
  const RunResult run = dir.run();
  // No input is written here either, so status 29 shows that the run got past the existing folder
  // and reached the coefficient table.
  EXPECT_EQ(run.exit_status, 29);
  EXPECT_EQ(run.out, opening_lines());
  EXPECT_EQ(dir.read("output/keep.txt"), "kept");
}

}  // namespace
}  // namespace gmimp::testing
