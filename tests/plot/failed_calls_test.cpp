// gmimp-plot's calls that are refused, that fail to write or that are killed: each leaves
// the figures, page, CSV and verification tables of the call before it as they were, and
// the next call works, replacing whatever the failed call left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "plot/output_files.h"
#include "plot/staged_output.h"
#include "sample_results.h"
#include "test_support/run_program.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;

// Every file below a folder by its relative path, with its bytes; a folder as "name/".
using Tree = std::map<std::string, std::string>;

Tree tree(const fs::path& root) {
  Tree files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (entry.is_directory()) {
      files[name + "/"] = "";
    } else {
      files[name] = testing::read_bytes(entry.path());
    }
  }
  return files;
}

std::vector<std::string> staging_files(const Tree& files) {
  std::vector<std::string> found;
  for (const auto& [name, bytes] : files) {
    if (is_staging_name(fs::path(name).filename().string())) found.push_back(name);
  }
  return found;
}

// What differs between two trees, one line per path.
std::string changes(const Tree& before, const Tree& after) {
  std::string text;
  for (const auto& [name, bytes] : before) {
    const auto now = after.find(name);
    if (now == after.end()) {
      text += "removed: " + name + "\n";
    } else if (now->second != bytes) {
      text += "changed: " + name + "\n";
    }
  }
  for (const auto& [name, bytes] : after) {
    if (before.count(name) == 0) text += "added: " + name + "\n";
  }
  return text;
}

ProgramRun plot(const std::vector<std::string>& args, const fs::path& directory,
                int file_blocks = 0) {
  if (file_blocks == 0) return testing::run_program(GMIMP_PLOT_EXECUTABLE, args, directory);
  // A file size limit, SIGXFSZ ignored: a write beyond it fails as on a full disk.
  std::vector<std::string> shell = {
      "-c", "trap '' XFSZ; ulimit -f " + std::to_string(file_blocks) + "; exec \"$0\" \"$@\"",
      GMIMP_PLOT_EXECUTABLE};
  shell.insert(shell.end(), args.begin(), args.end());
  return testing::run_program("/bin/sh", shell, directory);
}

const std::vector<std::string> full_call = {"--csv", "-q", "--verification", "vt/gmimp"};

// Two scenarios and the specific sites, drawn once with the CSV and verification tables.
class FailedCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_plausible_run(d() / "output", 6.5f, "M", "SS", 60, true);
    testing::write_plausible_run(d() / "output", 7.0f, "M", "SS", 60, false);
    const ProgramRun earlier = plot(full_call, d());
    ASSERT_EQ(earlier.exit_status, 0) << earlier.err;
    ASSERT_TRUE(fs::exists(d() / "vt" / "gmimp_MEAN.csv"));
  }

  // A normal call after a failed one works and leaves nothing of the failed one behind.
  void expect_next_call_works(const std::string& what) {
    const ProgramRun next = plot(full_call, d());
    EXPECT_EQ(next.exit_status, 0) << what << ": " << next.err;
    EXPECT_EQ(staging_files(tree(d())), std::vector<std::string>{}) << what;
  }

  const fs::path& d() const { return dir_.path(); }

 private:
  testing::TempDir dir_;
};

TEST_F(FailedCalls, EachLeavesTheEarlierOutputAsItWasAndTheNextCallWorks) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    std::vector<std::string> args;
    int file_blocks;  // 0: no file size limit
    int exit_status;
    const char* message;
    bool for_root_too;  // a file mode does not stop root
  };
  const auto nothing = [](const fs::path&) {};
  const Case cases[] = {
      {"the --verification folder under a file",
       [](const fs::path& d) { testing::write_bytes(d / "notes", "my notes\n"); },
       {"--csv", "-q", "--verification", "notes/vt/gmimp"},
       0,
       1,
       "gmimp-plot: cannot create the folder \"notes/vt\": \"notes\" is not a folder\n",
       true},
      {"the output folder is a file",
       nothing,
       {"-q", "--out", "notes"},
       0,
       1,
       "gmimp-plot: cannot create the folder \"notes\": \"notes\" is not a folder\n",
       true},
      {"a table of another program at the --verification prefix",
       [](const fs::path& d) { testing::write_bytes(d / "vt" / "theirs_MEAN.csv", "a,b\n1,2\n"); },
       {"--csv", "-q", "--verification", "vt/theirs"},
       0,
       2,
       "gmimp-plot: vt/theirs_MEAN.csv was not written by gmimp-plot and is left alone: choose "
       "another prefix with --verification\n",
       true},
      {"a page of another program in the output folder",
       [](const fs::path& d) {
         fs::create_directory(d / "figures");
         testing::write_bytes(d / "figures" / "index.html", "<p>mine</p>");
       },
       {"--csv", "-q", "--out", "figures"},
       0,
       2,
       "gmimp-plot: figures/index.html was not written by gmimp-plot and is left alone: choose "
       "another folder with --out\n",
       true},
      {"the disk refuses the CSV", nothing, full_call, 200, 1,
       "gmimp-plot: output/plots/gmimp_results.csv: cannot write: File too large\n"
       "gmimp-plot: nothing was replaced or removed: the files of earlier calls are as they "
       "were\n",
       true},
      {"the disk refuses a figure",
       nothing,
       {"-q"},
       4,
       1,
       ".svg: cannot write: File too large\n"
       "gmimp-plot: nothing was replaced or removed: the files of earlier calls are as they "
       "were\n",
       true},
      {"a figures folder that cannot be written",
       [](const fs::path& d) {
         fs::permissions(d / "output" / "plots", fs::perms::owner_write, fs::perm_options::remove);
       },
       full_call, 0, 1, ": cannot create: Permission denied\n", false},
  };
  for (const Case& c : cases) {
    if (!c.for_root_too && ::geteuid() == 0) continue;
    c.prepare(d());
    const Tree before = tree(d());
    const ProgramRun run = plot(c.args, d(), c.file_blocks);
    EXPECT_EQ(run.exit_status, c.exit_status) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(changes(before, tree(d())), "") << c.what;
    fs::permissions(d() / "output" / "plots", fs::perms::owner_all, fs::perm_options::add);
    expect_next_call_works(c.what);
  }
}

// The call is stopped, its standard error full, when it comes to say that the second
// scenario's files name a measure otherwise: after the figures of the first scenario
// have been written, and the CSV and the verification tables in part (their grids are
// long enough for several blocks of each), and before anything is put in place. It is
// killed there.
TEST_F(FailedCalls, AKilledCallLeavesTheEarlierOutputAndTheNextCallReplacesWhatItLeft) {
  testing::write_plausible_run(d() / "output", 6.5f, "M", "SS", 1000, true);
  testing::write_plausible_run(d() / "output", 7.0f, "M", "SS", 1000, false);
  const fs::path renamed = d() / "output" / "GMIMPs_7.0-M-SS-III.dat";
  std::string bytes = testing::read_bytes(renamed);
  for (std::size_t at = bytes.find("PGV"); at < bytes.find('\n'); at = bytes.find("PGV", at)) {
    bytes.replace(at, 3, "PGW");  // in each of the header's three blocks of labels
  }
  testing::write_bytes(renamed, bytes);
  const Tree before = tree(d());

  testing::ProgramStoppedAtItsFirstMessage call(GMIMP_PLOT_EXECUTABLE, full_call, d());
  const fs::path last_figure_begun =
      staging_path(d() / "output" / "plots" / measure_figure_name("6.5-M-SS", 22, "SA(6s)"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(last_figure_begun) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(fs::exists(last_figure_begun));
  ASSERT_TRUE(call.kill());

  // Only files of temporary names were added; every earlier file is as it was.
  Tree after = tree(d());
  const std::vector<std::string> left = staging_files(after);
  for (const std::string& name : left) after.erase(name);
  EXPECT_EQ(changes(before, after), "");
  for (const char* expected :
       {"output/plots/.gmimp_results.csv.gmimp-plot-part", "vt/.gmimp_MEAN.csv.gmimp-plot-part",
        "output/plots/.6.5-M-SS_spectra.svg.gmimp-plot-part"}) {
    EXPECT_NE(std::find(left.begin(), left.end(), expected), left.end()) << expected;
  }

  const ProgramRun next = plot(full_call, d());
  EXPECT_EQ(next.exit_status, 0) << next.err;
  EXPECT_NE(next.err.find("names its measures otherwise"), std::string::npos) << next.err;
  const Tree replaced = tree(d());
  EXPECT_EQ(staging_files(replaced), std::vector<std::string>{});
  // The same files, now of this call.
  std::vector<std::string> names_before, names_after;
  for (const auto& [name, b] : before) names_before.push_back(name);
  for (const auto& [name, b] : replaced) names_after.push_back(name);
  EXPECT_EQ(names_before, names_after);
  // The page names the measures named otherwise.
  EXPECT_TRUE(replaced.at("output/plots/index.html") != before.at("output/plots/index.html"));
}

// An empty file, or one cut short, of gmimp-plot's own names and beginnings, as a call of
// an earlier version could leave, is replaced; another program's file never is.
TEST_F(FailedCalls, AnEmptyOrCutShortFileOfItsOwnIsReplaced) {
  const fs::path plots = d() / "output" / "plots";
  const std::string page = testing::read_bytes(plots / "index.html");
  testing::write_bytes(plots / "gmimp_results.csv", "");
  testing::write_bytes(plots / "index.html", page.substr(0, 40));
  testing::write_bytes(d() / "vt" / "gmimp_MEAN.csv", "rup_m");
  const ProgramRun run = plot(full_call, d());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(testing::read_bytes(plots / "index.html"), page);
  EXPECT_GT(fs::file_size(plots / "gmimp_results.csv"), 1000u);
  EXPECT_GT(fs::file_size(d() / "vt" / "gmimp_MEAN.csv"), 1000u);
}

}  // namespace
}  // namespace gmimp::plot
