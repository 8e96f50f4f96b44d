// The program at its edge with the operating system, the same on every build: console
// bytes as written, full paths in failure reports, result files cut behind their first
// record, read-only input, and the command interpreter at start and at the pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {

// Labels IM1 to IM23 and 21 coefficient lines of zeros.
std::string zero_table() {
  std::string table;
  for (int i = 1; i <= 23; ++i) {
    table += " IM";
    table += std::to_string(i);
  }
  table += "\r\n";
  for (int k = 1; k <= 21; ++k) {
    table += 'c';
    table += std::to_string(k);
    for (int i = 1; i <= 23; ++i) table += " 0";
    table += "\r\n";
  }
  return table;
}

// Mw 6.5, event type M, fault type SS, site classes I, II, III, three distances from 1
// to 100 km, distance-grid mode.
constexpr std::string_view grid_control =
    "Mw\r\n6.5\r\nevent type\r\nM\r\nfault type\r\nSS\r\nsite classes\r\nI\r\nII\r\nIII\r\n"
    "-\r\n-\r\n-\r\nRrup_min Rrup_max No.dis1\r\n1.0 100.0 3\r\niflag_specific_sites\r\n0\r\n";

void write_inputs(const WorkDir& dir) {
  dir.write("input/Coefficients_Rrup_Siteclass.txt", zero_table());
  dir.write("input/Variables.ctl", grid_control);
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

TEST(Platform, ConsoleBytesReachStandardOutputUnchanged) {
  WorkDir dir;
  write_inputs(dir);
  const RunResult run = dir.run("\n");
  EXPECT_EQ(run.exit_status, 0);
  // GBK title bytes as they are, CR LF after every line and LF alone after the prompt.
  EXPECT_EQ(run.out, opening_lines() + closing_lines());
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "output"));
}

TEST(Platform, FailureReportOfTheWindowsBuildShowsTheWindowsPath) {
  if (!windows_build()) GTEST_SKIP() << "paths of the Windows build only";
  WorkDir dir;
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, 29);
  const std::string_view begin = "gmimp: severe (29): file not found, unit 100, file Z:\\";
  EXPECT_EQ(run.err.substr(0, begin.size()), begin);
  EXPECT_TRUE(ends_with(run.err, "\\input\\Coefficients_Rrup_Siteclass.txt\r\n")) << run.err;
  EXPECT_EQ(run.err.find('/'), std::string::npos) << run.err;
}

TEST(Platform, FileNamedOutputEndsTheRunAtTheFirstResultFile) {
  WorkDir dir;
  write_inputs(dir);
  dir.write("output", "a file, not a folder");
  const RunResult run = dir.run("\n");
  EXPECT_EQ(run.exit_status, 29);
  EXPECT_EQ(run.out, opening_lines());
  // The interpreter's complaint about the name output comes first, in its own words.
  const std::string report = "gmimp: severe (29): file not found, unit 201, file " +
                             expected_full_path(dir, "output/GMIMPs_6.5-M-SS-I.dat") + "\r\n";
  EXPECT_TRUE(ends_with(run.err, report)) << run.err;
  EXPECT_EQ(dir.read("output"), "a file, not a folder");
}

TEST(Platform, ResultFileOfAnEarlierRunIsCutBehindTheNewRecords) {
  WorkDir dir;
  write_inputs(dir);
  const std::string older(std::size_t{1} << 20, 'x');
  dir.write("output/GMIMPs_6.5-M-SS-II.dat", older);
  const RunResult run = dir.run("\n");
  EXPECT_EQ(run.exit_status, 0);
  const std::string now = dir.read("output/GMIMPs_6.5-M-SS-II.dat");
  EXPECT_LT(now.size(), older.size());
  EXPECT_EQ(now.find('x'), std::string::npos);
  EXPECT_TRUE(ends_with(now, "\r\n"));
}

TEST(Platform, ReadOnlyInputFilesAreRead) {
  WorkDir dir;
  write_inputs(dir);
  namespace fs = std::filesystem;
  for (const char* name : {"input/Variables.ctl", "input/Coefficients_Rrup_Siteclass.txt"}) {
    fs::permissions(dir.path() / name,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  const RunResult run = dir.run("\n");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, opening_lines() + closing_lines());
}

TEST(Platform, TypedCommandsRunInTheWorkingFolderAndThePromptReturns) {
  if (wasi_build()) GTEST_SKIP() << "no command interpreter under WASI";
  WorkDir dir;
  write_inputs(dir);
  // A console sends CR LF; a command's own exit status does not end the pause.
  const RunResult run = dir.run("mkdir typed\r\necho shown\nexit 3\n\nmkdir not_run\n");
  EXPECT_EQ(run.exit_status, 0);
  const std::string prompt(pause_prompt);
  EXPECT_EQ(run.out,
            opening_lines() + closing_lines() + prompt + echo_output("shown") + prompt + prompt);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "typed"));
  EXPECT_FALSE(dir.exists("not_run"));
}

TEST(Platform, TypedLineIsCutAt1023BytesAndTheRestOfItDropped) {
  if (wasi_build()) GTEST_SKIP() << "no command interpreter under WASI";
  WorkDir dir;
  write_inputs(dir);
  const std::string kept(1018, 'a');  // "echo " and these make 1023 bytes
  const RunResult run = dir.run("echo " + kept + "mkdir dropped\n\n");
  EXPECT_EQ(run.exit_status, 0);
  const std::string prompt(pause_prompt);
  EXPECT_EQ(run.out, opening_lines() + closing_lines() + echo_output(kept) + prompt);
  EXPECT_FALSE(dir.exists("dropped"));
}

TEST(Platform, TypedCommandOfTheWindowsBuildRunsThroughCmd) {
  if (!windows_build()) GTEST_SKIP() << "cmd syntax";
  WorkDir dir;
  write_inputs(dir);
  const RunResult run = dir.run("if not exist made (md made) else (md wrong)\n\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(dir.exists("made"));
  EXPECT_FALSE(dir.exists("wrong"));
}

}  // namespace
}  // namespace gmimp::testing
