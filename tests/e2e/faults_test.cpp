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

TEST(Faults, ArraysThatCannotBeReservedEndWith41Or179) {
  if (windows_build()) GTEST_SKIP() << "no address-space limit for the Windows build";
  if (wasi_build()) GTEST_SKIP() << "Node needs more address space than the limit";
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

// Runs the program in `all_cores` as it is and in `one_core` on core 0 alone, and
// requires the four result files of a magnitude 6.5 SS M run to be the same.
void expect_same_files_on_all_cores_and_one(const WorkDir& all_cores, const WorkDir& one_core) {
  ASSERT_EQ(all_cores.run().exit_status, 0);
  ASSERT_EQ(one_core.run({.prefix = {"taskset", "-c", "0"}}).exit_status, 0);
  for (const char* name : {"GMIMPs_6.5-M-SS-I.dat", "GMIMPs_6.5-M-SS-II.dat",
                           "GMIMPs_6.5-M-SS-III.dat", "GMIMPs_specific_sites_siteclass.dat"}) {
    const std::string file = std::string("output/") + name;
    EXPECT_TRUE(all_cores.read(file) == one_core.read(file)) << name;
  }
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
  expect_same_files_on_all_cores_and_one(all_cores, one_core);
  EXPECT_EQ(all_cores.read("output/GMIMPs_6.5-M-SS-I.dat").size(), 20001u * 1052u);
}

// Under a limit on processes the system starts none of the run's threads (nor the command
// interpreter): the file reader, the site readers, the record workers and the writing
// threads each leave their work to the threads that run, and the files are the same.
TEST(Faults, ThreadsTheSystemWillNotStartLeaveTheirWorkToTheOthers) {
  if (windows_build() || wasi_build()) GTEST_SKIP() << "a limit on processes is a POSIX one";
  if (launched()) GTEST_SKIP() << "the launcher needs threads of its own under the limit";
  if (sanitized) GTEST_SKIP() << "the leak checker starts a thread of its own at the end";
  if (!have("prlimit") || !have("taskset")) GTEST_SKIP() << "needs prlimit and taskset";
  if (::geteuid() == 0 && !have("setpriv")) GTEST_SKIP() << "running as root without setpriv";
  GridControl control;
  control.No_dis1 = "20000";  // many blocks a file
  control.iflag_specific_sites = "1";
  constexpr int n_sites = 40000;  // a list of several chunks for the site readers
  std::string sites = site_list(n_sites, {});
  for (int j = 0; j < n_sites; ++j) {
    sites += std::to_string(4.0 + 0.1 * (j % 38)).substr(0, 3) + " SS M II " +
             std::to_string(1 + j % 199) + ".5\n";
  }
  WorkDir limited;
  WorkDir one_core;
  for (const WorkDir* dir : {&limited, &one_core}) {
    write_inputs(*dir, control, sites);
    fs::create_directory(dir->path() / "output");
    fs::permissions(dir->path() / "output", fs::perms::all);
  }
  limited.open_to_everyone();
  std::vector<std::string> prefix = {"prlimit", "--nproc=1", "--"};
  for (const std::string& word : unprivileged_prefix()) prefix.push_back(word);
  const RunResult run = limited.run({.prefix = prefix});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  ASSERT_EQ(one_core.run({.prefix = {"taskset", "-c", "0"}}).exit_status, 0);
  for (const char* name : {"GMIMPs_6.5-M-SS-I.dat", "GMIMPs_6.5-M-SS-II.dat",
                           "GMIMPs_6.5-M-SS-III.dat", "GMIMPs_specific_sites_siteclass.dat"}) {
    const std::string file = std::string("output/") + name;
    EXPECT_TRUE(limited.read(file) == one_core.read(file)) << name;
  }
}

// A coefficient table whose intermediates fall below the normal binary32 range: c7 =
// 1e-20 (c7² = 1e-40), and for measures 13 to 23 c3 = c5 = 1e-39, themselves subnormal.
// c2 = 1e-20 keeps the magnitude term apart from zero; every other coefficient is 0.
std::string subnormal_coefficient_table() {
  return coefficient_table([](int k, int i) -> std::string {
    if (k == 2 || k == 7) return "1e-20";
    if (k == 3 || k == 5) return i <= 12 ? (k == 5 ? "1" : "0") : "1e-39";
    return "0";
  });
}

// With flush-to-zero a distance of 1e-25 km (R² = 1e-50) makes r = sqrt(0 + 0) = 0 and
// ln r = -inf: the medians of measures 1 to 12 are exp(-inf) = 0; for measures 13 to 23
// the slope c6·Mw + c5 = 0 + 1e-39 is flushed to 0 and 0·(-inf) is NaN. Without it,
// r = 1e-20 and every one of these values is a finite number.
std::string flushed_values() {
  std::string block;
  for (int i = 1; i <= 23; ++i) block += i <= 12 ? "  0.0000000E+00" : "            NaN";
  return block + block + block;
}

// Records made by worker threads, by the writing thread and on one core all compute in
// the program's floating-point environment: a grid and a site list of several blocks,
// whose values depend on flushing results below the normal range, give the same bytes
// on every core count, on Linux and on Windows alike.
TEST(Faults, BelowTheNormalRangeOneCoreWritesTheSameBytesAsAllCores) {
  if (!have("taskset")) GTEST_SKIP() << "needs taskset";
  GridControl control;
  control.Rrup_min = "1e-25";
  control.Rrup_max = "1e-12";
  control.No_dis1 = "5000";  // six blocks a file
  control.iflag_specific_sites = "1";
  constexpr int n_sites = 5000;
  std::string sites = site_list(n_sites, {});
  for (int j = 0; j < n_sites; ++j) {
    // Magnitudes 4.0 to 7.7 across both hinges, distances 1e-25 to 1e-12 km.
    sites += std::to_string(4.0 + 0.1 * (j % 38)).substr(0, 3) + " SS M II 1e-" +
             std::to_string(25 - 13 * j / (n_sites - 1)) + "\n";
  }
  WorkDir all_cores;
  WorkDir one_core;
  for (const WorkDir* dir : {&all_cores, &one_core}) {
    dir->write("input/Coefficients_Rrup_Siteclass.txt", subnormal_coefficient_table());
    dir->write("input/Variables.ctl", control_file(control, sites));
  }
  expect_same_files_on_all_cores_and_one(all_cores, one_core);
  const std::string grid = all_cores.read("output/GMIMPs_6.5-M-SS-I.dat");
  ASSERT_EQ(grid.size(), 5001u * 1052u);
  EXPECT_EQ(grid.substr(1052, 1050), "  0.1000000E-24" + flushed_values());
  const std::string site_file = all_cores.read("output/GMIMPs_specific_sites_siteclass.dat");
  const std::size_t first_site = site_file.find("\r\n") + 2;
  EXPECT_EQ(site_file.substr(first_site, 35 + 1035),
            "  4.00 SS    II             0.00000" + flushed_values());
}

// A subnormal coefficient is used as it is, as x86 uses it with flush-to-zero (and without
// denormals-are-zero): c6 = 5e-39 for measures 13 to 23 makes their slope c6·Mw =
// 3.25e-38 at Mw = 6.5, a normal number, and at 1e-25 km (R² flushed, r = 0, ln r = -inf)
// a·ln r = -inf: every value of those measures is 0. A mode that reads subnormal operands
// as zero (x86's DAZ, AArch64's FZ) would make their slope 0 and 0·(-inf) NaN, as it is
// for measures 1 to 12, whose slope is 0.
TEST(Faults, SubnormalCoefficientsAreUsedAsTheyAre) {
  const std::string table =
      coefficient_table([](int k, int i) { return std::string(k == 6 && i > 12 ? "5e-39" : "0"); });
  GridControl control;
  control.Rrup_min = "1e-25";
  control.Rrup_max = "1e-24";
  control.No_dis1 = "2";
  WorkDir dir;
  dir.write("input/Coefficients_Rrup_Siteclass.txt", table);
  dir.write("input/Variables.ctl", control_file(control));
  const RunResult run = dir.run();
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string block;
  for (int i = 1; i <= 23; ++i) block += i <= 12 ? "            NaN" : "  0.0000000E+00";
  const std::string grid = dir.read("output/GMIMPs_6.5-M-SS-I.dat");
  ASSERT_EQ(grid.size(), 3u * 1052u);
  EXPECT_EQ(grid.substr(1052, 1050), "  0.1000000E-24" + block + block + block);
}

}  // namespace
}  // namespace gmimp::testing
