// Loading the coefficient table from its file: connected twice, counted, read and closed,
// and the failures that name the table.
#include "run/input_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "inputs/coefficient_table_reader.h"
#include "platform/memory.h"
#include "textio/endings.h"

namespace gmimp {
namespace {
namespace fs = std::filesystem;

// load_coefficient_table is given no path and finds the table relative to the working directory,
// so each test runs inside a temporary directory of its own. The process id in its name keeps test
// processes running side by side apart.
class LoadTableFile : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("gmimp-table-file-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "input");
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Step out first, so that the directory being removed is no longer the working directory.
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  fs::path table_path() const { return dir_ / "input" / "Coefficients_Rrup_Siteclass.txt"; }

  fs::path previous_;
  fs::path dir_;
};

// Labels L1 .. L23 and 21 lines in which value i of line k is 100 k + i.
std::string table_text() {
  std::string text;
  for (int i = 1; i <= 23; ++i) text += " L" + std::to_string(i);
  text += "\n";
  for (int k = 1; k <= 21; ++k) {
    text += "c" + std::to_string(k);
    // i stays below 100, so each value occurs once and a mix-up of line and position would show.
    for (int i = 1; i <= 23; ++i) text += " " + std::to_string(100 * k + i);
    text += "\n";
  }
  return text;
}

TEST_F(LoadTableFile, LoadsAndLeavesTheFileClosed) {
  std::ofstream(table_path(), std::ios::binary) << table_text();
  TextFile file;
  CoefficientTable table;
  ASSERT_TRUE(load_coefficient_table(file, largest_array_bytes, table).goes_on());
  EXPECT_FALSE(file.connected());
  EXPECT_EQ(table.K, 21);
  EXPECT_EQ(table.label[22].trimmed(), "L23");
  EXPECT_EQ(coefficient(table, 21, 23), 2123.0f);
}

TEST_F(LoadTableFile, FailuresNameTheTable) {
  const std::string full_path = table_path().string();
  const struct {
    const char* what;
    bool write_table;
    bool remove_folder;
    std::int64_t memory_limit;
    int failure;
    // False for the memory failure, which carries no unit and an empty path.
    bool names_table;
  } cases[] = {
      {"a missing table is created empty", false, false, largest_array_bytes, failure_end_of_file,
       true},
      {"a missing folder input", false, true, largest_array_bytes, failure_file_not_found, true},
      {"rows beyond the memory the run may have", true, false, 1000, failure_memory, false},
  };
  for (const auto& c : cases) {
    // Start each case from a fresh folder, since the missing-table case leaves an empty file
    // behind.
    fs::remove_all(dir_ / "input");
    if (!c.remove_folder) fs::create_directories(dir_ / "input");
    if (c.write_table) std::ofstream(table_path(), std::ios::binary) << table_text();
    TextFile file;
    CoefficientTable table;
    const Outcome loaded = load_coefficient_table(file, c.memory_limit, table);
    EXPECT_EQ(loaded.failure_number(), c.failure) << c.what;
    EXPECT_EQ(loaded.unit(), c.names_table ? input_unit : Outcome::no_unit) << c.what;
    EXPECT_EQ(loaded.full_path(), c.names_table ? full_path : "") << c.what;
    // Connecting creates the missing table, so the failure is end of file on 0 bytes; without the
    // folder nothing can be created, and the failure is file not found.
    if (!c.write_table && !c.remove_folder) {
      EXPECT_TRUE(fs::exists(table_path()));
      EXPECT_EQ(fs::file_size(table_path()), 0u);
    }
  }
}

}  // namespace
}  // namespace gmimp
