// Connecting files: creation, the open-failure numbers, the cut behind the first record,
// and refused writes.
#include "textio/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "textio/ending.h"
#include "textio/failure.h"

namespace gmimp {
namespace {
namespace fs = std::filesystem;

// Each test works on real files in a temporary folder named after the process, created before the
// test and removed after it. Files are connected to a unit, written record by record and closed,
// and the bytes are then read back through a plain stream, independent of the code under test.
// Failures arrive as a thrown RunEnding whose exit_status is the number to compare.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("gmimp-text-file-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // A test that stops early can leave its unit connected. Closing comes before the removal, so
    // neither the connection nor its file reaches the next test.
    close_all_files();
    // Symbolic links are removed and not followed, so the link to /dev/full goes and the device
    // stays.
    fs::remove_all(dir_);
  }

  std::string at(std::string_view name) const { return (dir_ / name).string(); }

  static std::string contents(const std::string& path) {
    // Binary mode keeps the \r\n of the records visible on every platform. A file that cannot be
    // opened gives the same empty string as an empty one.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The failure number with which opening `path` ends the run, or 0 when it opens.
  static int open_status(const std::string& path) {
    try {
      open_text_file(result_unit, path);
      // The unit must be free again for the next path tried.
      close_text_file(result_unit);
      return 0;
    } catch (const RunEnding& ending) {
      return ending.exit_status;
    }
  }

  fs::path dir_;
};

TEST_F(TextFileTest, MissingFileIsCreatedEmpty) {
  // The blanks around the path are not part of the name, as the next expectation shows.
  text_record_file& file = open_text_file(input_unit, "  " + at("new.txt") + "  ");
  EXPECT_EQ(file.full_path, at("new.txt"));
  EXPECT_EQ(input_bytes(file), "");
  close_text_file(input_unit);
  EXPECT_TRUE(fs::exists(at("new.txt")));
  EXPECT_EQ(connected_file(input_unit), nullptr);
}

TEST_F(TextFileTest, OpenFailuresAreNumberedByTheirCondition) {
  std::ofstream(at("plain")) << "x";
  fs::create_directories(at("folder"));
  // The last name has 300 characters, more than the 255 bytes that common file systems allow for
  // one name.
  const struct {
    std::string path;
    int failure;
  } cases[] = {
      {at("missing/file.dat"), failure_file_not_found},
      {at("plain/file.dat"), failure_file_not_found},  // a file where a folder should be
      {at("folder"), failure_permission_denied},       // a folder cannot be a record file
      {at(std::string(300, 'n')), failure_file_name},
  };
  for (const auto& c : cases) EXPECT_EQ(open_status(c.path), c.failure) << c.path;
}

TEST_F(TextFileTest, FullPathIsResolvedAgainstTheCurrentDirectory) {
  // The current directory belongs to the whole process, so it is put back before the folder is
  // removed.
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  fs::create_directories(dir_ / "sub");
  text_record_file& file = open_text_file(input_unit, "./sub/../x.txt");
  EXPECT_EQ(file.full_path, at("x.txt"));
  close_text_file(input_unit);
  fs::current_path(before);
}

TEST_F(TextFileTest, FirstRecordCutsAnOlderLongerFile) {
  // The three records take 8 + 2 + 8 = 18 bytes. Without the cut, 4982 of the old letters would
  // follow them.
  std::ofstream(at("result.dat")) << std::string(5000, 'o');
  text_record_file& file = open_text_file(result_unit, at("result.dat"));
  write_record(file, "header");
  write_record(file, "");
  write_record(file, "line 2");
  close_text_file(result_unit);
  EXPECT_EQ(contents(at("result.dat")), "header\r\n\r\nline 2\r\n");
}

TEST_F(TextFileTest, ARunEndingKeepsEveryRecordWrittenBefore) {
  text_record_file& file = open_text_file(result_unit, at("partial.dat"));
  write_record(file, "header");
  write_record(file, "record 1");
  // The unit is still connected here, so this call alone must bring both records to the file.
  close_all_files();
  EXPECT_EQ(contents(at("partial.dat")), "header\r\nrecord 1\r\n");
}

TEST_F(TextFileTest, RefusedWriteIsFailure38) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // Opening /dev/full succeeds and each write to it fails for lack of space, so the failure must
  // come from write_record itself.
  fs::create_symlink("/dev/full", at("full.dat"));
  text_record_file& file = open_text_file(result_unit, at("full.dat"));
  try {
    write_record(file, "header");
    FAIL() << "the write to a full device was not refused";
  } catch (const RunEnding& ending) {
    EXPECT_EQ(ending.exit_status, failure_write);
  }
  EXPECT_EQ(connected_file(result_unit), nullptr);
}

TEST_F(TextFileTest, ReadOnlyFileIsReadAndFailsWith47AtItsFirstRecord) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  std::ofstream(at("locked.dat")) << "old\n";
  fs::permissions(at("locked.dat"), fs::perms::owner_read);
  text_record_file& file = open_text_file(result_unit, at("locked.dat"));
  EXPECT_TRUE(file.read_only);
  EXPECT_EQ(input_bytes(file), "old\n");
  try {
    write_record(file, "header");
    FAIL() << "a read-only file took a record";
  } catch (const RunEnding& ending) {
    EXPECT_EQ(ending.exit_status, failure_write_read_only);
  }
  // The refusal must come before the cut that a first record brings, or the old content would be
  // lost.
  EXPECT_EQ(contents(at("locked.dat")), "old\n");
}

}  // namespace
}  // namespace gmimp
