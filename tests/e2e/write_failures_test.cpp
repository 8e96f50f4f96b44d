// What a run that fails or stops while its result files are written leaves behind, with
// files of several blocks each, which the program writes side by side: the files before
// the one where the run ends are complete, that file holds what it holds when the files
// are written one after the other, and no file after it exists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {
namespace fs = std::filesystem;

// Files of a few blocks each (a block is about a megabyte of records): 2,000 distances,
// 2,105,052 bytes a grid file, and 3,000 sites, 3,211,069 bytes.
constexpr int distances = 2000;
constexpr int sites = 3000;
constexpr std::size_t grid_file_bytes = (distances + 1) * 1052;
constexpr std::size_t sites_file_bytes = 1071 + sites * 1072;

// The result files of the run, in the order written.
const std::vector<std::string> result_files = {"GMIMPs_6.5-M-SS-I.dat", "GMIMPs_6.5-M-SS-II.dat",
                                               "GMIMPs_6.5-M-SS-III.dat",
                                               "GMIMPs_specific_sites_siteclass.dat"};

// The site records; site `bad` (from 1; 0 for none) has a site class no model knows.
std::string site_records(int bad = 0) {
  std::string records;
  for (int s = 1; s <= sites; ++s) {
    records += s == bad ? "6.5 SS M IV 25.0\n" : (s % 2 ? "6.5 SS M II 25.0\n" : "5.5 TF A I 80\n");
  }
  return records;
}

GridControl control_of_the_run() {
  GridControl control;
  control.No_dis1 = std::to_string(distances);
  control.iflag_specific_sites = "1";
  return control;
}

void write_run_inputs(const WorkDir& dir, const GridControl& control = control_of_the_run(),
                      int bad_site = 0) {
  write_inputs(dir, control, site_list(sites, {}) + site_records(bad_site));
}

// The files a run without faults writes, read once.
const std::vector<std::string>& complete_files() {
  static const std::vector<std::string> files = [] {
    WorkDir dir;
    write_run_inputs(dir);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, 0) << run.err;
    std::vector<std::string> bytes;
    for (const std::string& name : result_files) bytes.push_back(dir.read("output/" + name));
    return bytes;
  }();
  return files;
}

std::string output(const std::string& name) { return "output/" + name; }

// The files before file `k` are complete and no file after it exists.
void expect_complete_before_and_none_after(const WorkDir& dir, std::size_t k,
                                           const std::string& what) {
  for (std::size_t j = 0; j < k; ++j) {
    EXPECT_TRUE(dir.read(output(result_files[j])) == complete_files()[j])
        << what << ": " << result_files[j] << " is not complete";
  }
  for (std::size_t j = k + 1; j < result_files.size(); ++j) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / output(result_files[j]))))
        << what << ": " << result_files[j] << " exists";
  }
}

std::string report_line(int number, const char* text, const WorkDir& dir, std::size_t k) {
  return "gmimp: severe (" + std::to_string(number) + "): " + text + ", unit 201, file " +
         expected_full_path(dir, output(result_files[k])) + "\r\n";
}

bool have(const char* command) {
  return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

enum class Fault {
  folder,       // a folder where the file would be
  full_device,  // the file a link to /dev/full: its first write is refused
  size_limit,   // a file-size limit (ulimit -f) within the file
  read_only,    // an older file that the user may only read
};

const char* name_of(Fault fault) {
  switch (fault) {
    case Fault::folder:
      return "a folder";
    case Fault::full_device:
      return "a link to /dev/full";
    case Fault::size_limit:
      return "a file-size limit";
    case Fault::read_only:
      return "a read-only file";
  }
  return "";
}

// Why the fault cannot be made for this program here, or nothing.
const char* why_not(Fault fault) {
  switch (fault) {
    case Fault::folder:
      return nullptr;
    case Fault::full_device:
      if (!fs::exists("/dev/full")) return "no /dev/full";
      if (wasi_build()) return "WASI follows no link out of the granted folder";
      return nullptr;
    case Fault::size_limit:
      if (windows_build() || wasi_build()) return "a file-size limit of POSIX processes";
      if (!have("prlimit")) return "no prlimit";
      return nullptr;
    case Fault::read_only:
      if (windows_build()) return "Wine grants root every access to a read-only file";
      if (::geteuid() == 0 && !have("setpriv")) return "running as root without setpriv";
      return nullptr;
  }
  return nullptr;
}

TEST(WriteFailures, LeaveTheFilesBeforeCompleteTheFailingOneAsItWasAndNoneAfter) {
  const struct {
    Fault fault;
    std::size_t file;  // the file that fails, from 0
    int number;
    const char* text;
    std::size_t limit = 0;  // for a size limit: the bytes the file holds
  } cases[] = {
      {Fault::folder, 0, 9, "permission to access file denied"},
      {Fault::folder, 1, 9, "permission to access file denied"},
      {Fault::folder, 2, 9, "permission to access file denied"},
      {Fault::folder, 3, 9, "permission to access file denied"},
      {Fault::full_device, 0, 38, "error during write"},
      {Fault::full_device, 1, 38, "error during write"},
      {Fault::full_device, 2, 38, "error during write"},
      {Fault::full_device, 3, 38, "error during write"},
      // The grid files have one size, so a limit that cuts one cuts the first; the sites
      // file is longer than they are. Neither limit falls on the end of a record.
      {Fault::size_limit, 0, 38, "error during write", 1'500'001},
      {Fault::size_limit, 3, 38, "error during write", 2'500'001},
      {Fault::read_only, 0, 47, "write to READONLY file"},
      {Fault::read_only, 1, 47, "write to READONLY file"},
      {Fault::read_only, 2, 47, "write to READONLY file"},
      {Fault::read_only, 3, 47, "write to READONLY file"},
  };
  const std::string older = "an older file\r\n";
  for (const auto& c : cases) {
    const std::string what = std::string(name_of(c.fault)) + " at " + result_files[c.file];
    if (const char* why = why_not(c.fault)) {
      std::cout << "skipped (" << why << "): " << what << "\n";
      continue;
    }
    WorkDir dir;
    write_run_inputs(dir);
    const fs::path failing = dir.path() / output(result_files[c.file]);
    fs::create_directories(dir.path() / "output");
    RunOptions options;
    switch (c.fault) {
      case Fault::folder:
        fs::create_directory(failing);
        break;
      case Fault::full_device:
        fs::create_symlink("/dev/full", failing);
        break;
      case Fault::size_limit:
        options.prefix = {"prlimit", "--fsize=" + std::to_string(c.limit), "--"};
        break;
      case Fault::read_only:
        dir.open_to_everyone();
        fs::permissions(dir.path() / "output", fs::perms::all);
        dir.write(output(result_files[c.file]), older);
        fs::permissions(failing,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        options.prefix = unprivileged_prefix();
        break;
    }
    const RunResult run = dir.run(options);
    EXPECT_EQ(run.exit_status, c.number) << what;
    EXPECT_EQ(run.out, opening_lines()) << what;
    // Before the report, the command interpreter may complain that output exists.
    EXPECT_TRUE(run.err.ends_with(report_line(c.number, c.text, dir, c.file)))
        << what << ": " << run.err;
    expect_complete_before_and_none_after(dir, c.file, what);
    switch (c.fault) {
      case Fault::folder:
        EXPECT_TRUE(fs::is_directory(failing) && fs::is_empty(failing)) << what;
        break;
      case Fault::full_device:
        EXPECT_TRUE(fs::is_symlink(failing)) << what;
        break;
      case Fault::size_limit:
        EXPECT_TRUE(dir.read(output(result_files[c.file])) ==
                    complete_files()[c.file].substr(0, c.limit))
            << what << ": the file is not cut at the limit";
        break;
      case Fault::read_only:
        EXPECT_EQ(dir.read(output(result_files[c.file])), older) << what;
        break;
    }
  }
}

// A tmpfs of a given size mounted on a folder for the life of the object, where the
// system lets the tests mount one (as root, with the right to mount).
class SmallDisk {
 public:
  SmallDisk(const fs::path& folder, std::size_t bytes) : folder_(folder) {
    fs::create_directories(folder);
    const std::string command = "mount -t tmpfs -o size=" + std::to_string(bytes) +
                                " gmimp-test '" + folder.string() + "' 2>/dev/null";
    mounted_ = std::system(command.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) (void)std::system(("umount '" + folder_.string() + "'").c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

TEST(WriteFailures, AFullDiskFillsInTheFileWhereItWouldFillAloneAndNoFileAfterItStays) {
  // A disk that holds the files before the failing one and half of it.
  const std::size_t before[] = {0, grid_file_bytes, 2 * grid_file_bytes, 3 * grid_file_bytes};
  const std::size_t half[] = {grid_file_bytes / 2, grid_file_bytes / 2, grid_file_bytes / 2,
                              sites_file_bytes / 2};
  for (std::size_t k = 0; k < result_files.size(); ++k) {
    const std::string what = "disk full in " + result_files[k];
    WorkDir dir;
    write_run_inputs(dir);
    const SmallDisk disk(dir.path() / "output", before[k] + half[k]);
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, 38) << what;
    EXPECT_EQ(run.out, opening_lines()) << what;
    EXPECT_TRUE(run.err.ends_with(report_line(38, "error during write", dir, k)))
        << what << ": " << run.err;
    expect_complete_before_and_none_after(dir, k, what);
    // How much of the failing file the disk took is the system's affair; what it holds
    // is the start of the file.
    const std::string partial = dir.read(output(result_files[k]));
    EXPECT_LT(partial.size(), complete_files()[k].size()) << what;
    EXPECT_TRUE(complete_files()[k].starts_with(partial)) << what;
  }
}

TEST(WriteFailures, CodesThatStopTheRunLeaveTheFilesBeforeAndTheLinesBeforeTheCode) {
  GridControl bad_fault_type = control_of_the_run();
  bad_fault_type.fault_type = "XX";
  GridControl bad_third_site_class = control_of_the_run();
  bad_third_site_class.site_classes[2] = "IV";
  const struct {
    const char* what;
    GridControl control;
    int bad_site;
    const char* message;
    std::vector<std::string> names;  // the files left, the last one ended by the code
    std::size_t kept;                // the bytes of the last file kept
  } cases[] = {
      {"bad fault type", bad_fault_type, 0, "Type of fault Error", {"GMIMPs_6.5-M-XX-I.dat"}, 1052},
      {"bad third site class",
       bad_third_site_class,
       0,
       "Site Class Error",
       {result_files[0], result_files[1], "GMIMPs_6.5-M-SS-IV.dat"},
       1052},
      {"bad site in the third block", control_of_the_run(), 2500, "Site Class Error", result_files,
       1071 + 2499 * 1072},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    write_run_inputs(dir, c.control, c.bad_site);
    const RunResult run = dir.run();
    EXPECT_EQ(run.exit_status, refused_run_status) << c.what;
    EXPECT_EQ(run.out, opening_lines() + console(c.message) + std::string(pause_prompt)) << c.what;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path() / "output")) {
      left.push_back(entry.path().filename().string());
    }
    std::vector<std::string> expected = c.names;
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected) << c.what;
    for (std::size_t j = 0; j + 1 < c.names.size(); ++j) {
      EXPECT_TRUE(dir.read(output(c.names[j])) == complete_files()[j]) << c.what << " " << j;
    }
    const std::size_t last = c.names.size() - 1;
    const std::string kept = dir.read(output(c.names[last]));
    // The lines kept are those a run without the bad code writes (headers alike).
    EXPECT_EQ(kept.size(), c.kept) << c.what;
    EXPECT_TRUE(kept == complete_files()[c.bad_site > 0 ? 3 : 0].substr(0, c.kept)) << c.what;
  }
}

TEST(WriteFailures, AnOlderFileAfterAFileThatCannotBeMadeStaysAsItWas) {
  WorkDir dir;
  write_run_inputs(dir);
  dir.write(output(result_files[2]), "an older file\r\n");
  fs::create_directories(dir.path() / output(result_files[1]));
  const RunResult run = dir.run();
  EXPECT_EQ(run.exit_status, 9);
  EXPECT_TRUE(dir.read(output(result_files[0])) == complete_files()[0]);
  EXPECT_EQ(dir.read(output(result_files[2])), "an older file\r\n");
  EXPECT_FALSE(dir.exists(output(result_files[3])));
}

}  // namespace
}  // namespace gmimp::testing
