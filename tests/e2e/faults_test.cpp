// Faults from outside the program: files that can only be read, memory that cannot be
// had, standard input that is closed. Each ends the run in its own way and keeps what
// was written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "fixtures.h"
#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

bool have(const char* command) {
  std::string probe = "command -v ";
  probe.append(command).append(" >/dev/null 2>&1");
  return std::system(probe.c_str()) == 0;
}

// Read-only files need a user whom the permission bits bind: why there is none, or
// nothing when there is.
const char* why_permissions_do_not_bind() {
  if (windows_build()) return "Wine grants root every access to a read-only file";
  if (::geteuid() == 0 && !have("setpriv")) return "running as root without setpriv";
  return nullptr;
}

void make_read_only(const fs::path& file) {
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(Faults, ReadOnlyInputFilesAreReadNormally) {
  if (const char* why = why_permissions_do_not_bind()) GTEST_SKIP() << why;
  WorkDir dir;
  write_inputs(dir);
  dir.open_to_everyone();
  make_read_only(dir.path() / "input/Variables.ctl");
  make_read_only(dir.path() / "input/Coefficients_Rrup_Siteclass.txt");
  const RunResult run = dir.run({.prefix = unprivileged_prefix()});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, opening_lines() + closing_lines());
  EXPECT_TRUE(dir.exists("output/GMIMPs_6.5-M-SS-III.dat"));
}

TEST(Faults, ResultFileThatCanOnlyBeReadFailsWith47AtItsFirstRecord) {
  if (const char* why = why_permissions_do_not_bind()) GTEST_SKIP() << why;
  WorkDir dir;
  write_inputs(dir);
  dir.open_to_everyone();
  dir.write("output/GMIMPs_6.5-M-SS-II.dat", "an older file\r\n");
  fs::permissions(dir.path() / "output", fs::perms::all);
  make_read_only(dir.path() / "output/GMIMPs_6.5-M-SS-II.dat");
  const RunResult run = dir.run({.prefix = unprivileged_prefix()});
  EXPECT_EQ(run.exit_status, 47);
  EXPECT_EQ(run.out, opening_lines());
  EXPECT_TRUE(run.err.ends_with("gmimp: severe (47): write to READONLY file, unit 201, file " +
                                expected_full_path(dir, "output/GMIMPs_6.5-M-SS-II.dat") + "\r\n"))
      << run.err;
  EXPECT_EQ(dir.read("output/GMIMPs_6.5-M-SS-II.dat"), "an older file\r\n");
  EXPECT_EQ(dir.read("output/GMIMPs_6.5-M-SS-I.dat").size(), 4u * 1052u)
      << "the file before it is complete";
  EXPECT_FALSE(dir.exists("output/GMIMPs_6.5-M-SS-III.dat"));
}

TEST(Faults, ArraysThatCannotBeReservedEndWith41Or179) {
  if (windows_build()) GTEST_SKIP() << "no address-space limit for the Windows build";
  if (sanitized) GTEST_SKIP() << "the sanitizers need more address space than the limit";
  if (!have("prlimit")) GTEST_SKIP() << "no prlimit";
  const struct {
    const char* name;
    const char* No_dis1;
    const char* n_specific_sites;  // nullptr: distance-grid mode
    int failure;
    const char* text;
  } cases[] = {
      // 400,000,000 distances take 1.6 GB, more than the limit of 1 GB.
      {"grid beyond the memory", "400000000", nullptr, 41, "insufficient virtual memory"},
      // 600,000,000 distances take 2.4 GB, more than 32 bits can count.
      {"grid beyond 32 bits", "600000000", nullptr, 179,
       "Cannot allocate array - overflow on array size calculation."},
      // 150,000,000 sites of 16 bytes take 2.4 GB.
      {"site list beyond 32 bits", "2", "150000000", 179,
       "Cannot allocate array - overflow on array size calculation."},
      // 70,000,000 sites take 1.12 GB.
      {"site list beyond the memory", "2", "70000000", 41, "insufficient virtual memory"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    GridControl control;
    control.No_dis1 = c.No_dis1;
    std::string sites;
    if (c.n_specific_sites != nullptr) {
      control.iflag_specific_sites = "1";
      sites = site_list(std::atoi(c.n_specific_sites), {});
    }
    write_inputs(dir, control, sites);
    const RunResult run = dir.run({.prefix = {"prlimit", "--as=1000000000", "--"}});
    EXPECT_EQ(run.exit_status, c.failure) << c.name;
    EXPECT_EQ(run.out, opening_lines()) << c.name;
    std::string report = "gmimp: severe (";
    report.append(std::to_string(c.failure)).append("): ").append(c.text).append("\r\n");
    EXPECT_TRUE(run.err.ends_with(report)) << c.name << ": " << run.err;
    EXPECT_TRUE(fs::is_empty(dir.path() / "output")) << c.name;
  }
}

TEST(Faults, ClosedStandardInputEndsThePause) {
  WorkDir dir;
  write_inputs(dir);
  RunOptions closed;
  closed.close_standard_input = true;
  const RunResult run = dir.run(closed);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, opening_lines() + closing_lines());
}

TEST(Faults, OneCoreWritesTheSameBytesAsAllCores) {
  if (windows_build() || !have("taskset")) GTEST_SKIP() << "needs taskset";
  GridControl control;
  control.No_dis1 = "20000";  // many blocks of records
  control.iflag_specific_sites = "1";
  WorkDir all_cores;
  WorkDir one_core;
  std::initializer_list<std::string_view> sites = {"6.5 SS M II 25.0", "5.0 TF A III 120.5"};
  write_inputs(all_cores, control, site_list(sites));
  write_inputs(one_core, control, site_list(sites));
  ASSERT_EQ(all_cores.run().exit_status, 0);
  ASSERT_EQ(one_core.run({.prefix = {"taskset", "-c", "0"}}).exit_status, 0);
  for (const char* name : {"GMIMPs_6.5-M-SS-I.dat", "GMIMPs_6.5-M-SS-II.dat",
                           "GMIMPs_6.5-M-SS-III.dat", "GMIMPs_specific_sites_siteclass.dat"}) {
    const std::string file = std::string("output/") + name;
    EXPECT_TRUE(all_cores.read(file) == one_core.read(file)) << name;
  }
  EXPECT_EQ(all_cores.read("output/GMIMPs_6.5-M-SS-I.dat").size(), 20001u * 1052u);
}

}  // namespace
}  // namespace gmimp::testing
