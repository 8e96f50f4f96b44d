// Connecting files: creation, the open-failure numbers, the cut behind the first record,
// and refused writes, each returned as the failure of the file it names.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "textio/endings.h"

namespace gmimp {
namespace {
namespace fs = std::filesystem;

// Each test works in a directory of its own below the system's temporary one. The process id in
// its name keeps test processes that run at the same time apart, and TearDown removes the tree, so
// within one process the next test does not meet the files of the last one.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("gmimp-text-file-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string at(std::string_view name) const { return (dir_ / name).string(); }

  // Reads in binary, so that the CR LF behind each record shows up in the comparison. A file that
  // cannot be opened also gives "", so an empty result alone does not prove that the file exists.
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The failure number with which opening `path` fails, or 0 when it opens.
  static int open_status(const std::string& path) {
    TextFile file;
    const Outcome opened = open_text_file(file, result_unit, path);
    // -1 marks a file that opened but failed to close, which keeps it apart from the 0 of a clean
    // round.
    if (opened.goes_on()) return close_text_file(file).goes_on() ? 0 : -1;
    // Every failed open must leave the file unconnected and name its unit and path. These are
    // EXPECT checks because the ASSERT macros return without a value, which a function returning
    // int does not allow.
    EXPECT_FALSE(file.connected());
    EXPECT_EQ(opened.unit(), result_unit);
    EXPECT_EQ(opened.full_path(), path);
    return opened.failure_number();
  }

  fs::path dir_;
};

TEST_F(TextFileTest, MissingFileIsCreatedEmpty) {
  TextFile file;
  // The blanks around the name are not part of it: full_path below has lost them.
  ASSERT_TRUE(open_text_file(file, input_unit, "  " + at("new.txt") + "  ").goes_on());
  EXPECT_EQ(file.full_path, at("new.txt"));
  ASSERT_TRUE(load_input(file).goes_on());
  EXPECT_EQ(file.content.view(), "");
  EXPECT_TRUE(close_text_file(file).goes_on());
  EXPECT_FALSE(file.connected());
  EXPECT_TRUE(fs::exists(at("new.txt")));
}

TEST_F(TextFileTest, InputIsReadWholeAndGivenToTheReaderWithItsName) {
  // The temporary stream is destroyed at the end of this statement, so the bytes are on the file
  // before it is opened below.
  std::ofstream(at("input.txt")) << "6.5\nM\n";
  TextFile file;
  ASSERT_TRUE(open_text_file(file, input_unit, at("input.txt")).goes_on());
  ASSERT_TRUE(load_input(file).goes_on());
  const RecordSource source = record_source(file);
  EXPECT_EQ(source.bytes, "6.5\nM\n");
  EXPECT_EQ(source.read_position, 0u);
  EXPECT_EQ(source.unit, input_unit);
  EXPECT_EQ(source.full_path, at("input.txt"));
  // Closed, the file keeps none of its bytes in memory.
  ASSERT_TRUE(close_text_file(file).goes_on());
  EXPECT_EQ(file.content.data, nullptr);
}

// A long file is read in parts on several cores where it has them: the same bytes.
TEST_F(TextFileTest, ALongInputIsReadWhole) {
  std::string bytes(9 << 20, ' ');
  unsigned state = 1;
  for (char& byte : bytes) {
    // Unsigned arithmetic wraps modulo 2^32 here by definition. The low bits of such a generator
    // repeat after few steps, so the byte is taken from bits 23 to 30; a part read to the wrong
    // place then changes the comparison.
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 23);
  }
  std::ofstream(at("long.txt"), std::ios::binary) << bytes;
  TextFile file;
  ASSERT_TRUE(open_text_file(file, input_unit, at("long.txt")).goes_on());
  ASSERT_TRUE(load_input(file).goes_on());
  // Compared as a bool, so that a failure does not print two texts of 9 MiB.
  EXPECT_TRUE(file.content.view() == bytes);
}

TEST_F(TextFileTest, ARefusedReadIs39) {
  TextFile file;  // connected to no system file: every read is refused
  file.unit = input_unit;
  file.full_path = "/w/input/Variables.ctl";
  const Outcome read = load_input(file);
  EXPECT_EQ(read.failure_number(), failure_read);
  EXPECT_EQ(read.full_path(), "/w/input/Variables.ctl");
}

// The file "plain" and the folder "folder" must exist before the cases run. The last case is a
// single name of 300 characters, above the 255 bytes that common Unix file systems accept.
TEST_F(TextFileTest, OpenFailuresAreNumberedByTheirCondition) {
  std::ofstream(at("plain")) << "x";
  fs::create_directories(at("folder"));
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
  // The current directory belongs to the whole process. It is put back at the end because TearDown
  // removes dir_, and later tests would otherwise run in a deleted directory.
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  fs::create_directories(dir_ / "sub");
  TextFile file;
  ASSERT_TRUE(open_text_file(file, input_unit, "./sub/../x.txt").goes_on());
  EXPECT_EQ(file.full_path, at("x.txt"));
  fs::current_path(before);
}

TEST_F(TextFileTest, FirstRecordCutsAnOlderLongerFile) {
  std::ofstream(at("result.dat")) << std::string(5000, 'o');
  TextFile file;
  ASSERT_TRUE(open_text_file(file, result_unit, at("result.dat")).goes_on());
  for (const char* record : {"header", "", "line 2"}) {
    ASSERT_TRUE(write_record(file, record).goes_on());
  }
  // This text brings its own line ends, while write_record adds them. The size less one leaves out
  // the terminating null: 16 bytes.
  const char records[] = "line 3\r\nline 4\r\n";
  ASSERT_TRUE(write_records(file, records, sizeof records - 1).goes_on());
  ASSERT_TRUE(close_text_file(file).goes_on());
  // 34 bytes remain of the 5000, and the empty record is a bare CR LF.
  EXPECT_EQ(contents(at("result.dat")), "header\r\n\r\nline 2\r\nline 3\r\nline 4\r\n");
}

TEST_F(TextFileTest, TheEndingsKeepEveryRecordWrittenBeforeOrDropThePendingOnes) {
  for (const bool keep : {true, false}) {
    TextFile file;
    ASSERT_TRUE(open_text_file(file, result_unit, at("partial.dat")).goes_on());
    ASSERT_TRUE(write_record(file, "header").goes_on());  // written through at once
    // This record is still pending when the file is released, so it alone tells the two endings
    // apart. The second round also starts on the longer file of the first, which its header has to
    // cut.
    ASSERT_TRUE(write_record(file, "record 1").goes_on());
    if (keep) {
      write_out_and_release(file);
    } else {
      release_without_writing(file);
    }
    EXPECT_FALSE(file.connected());
    EXPECT_EQ(contents(at("partial.dat")), keep ? "header\r\nrecord 1\r\n" : "header\r\n");
  }
}

TEST_F(TextFileTest, RefusedWriteIsFailure38) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // /dev/full opens normally and refuses each write for lack of space. The failure names the link,
  // not the device behind it.
  fs::create_symlink("/dev/full", at("full.dat"));
  TextFile file;
  ASSERT_TRUE(open_text_file(file, result_unit, at("full.dat")).goes_on());
  const Outcome written = write_record(file, "header");
  EXPECT_EQ(written.failure_number(), failure_write);
  EXPECT_EQ(written.unit(), result_unit);
  EXPECT_EQ(written.full_path(), at("full.dat"));
}

TEST_F(TextFileTest, ReadOnlyFileIsReadAndFailsWith47AtItsFirstRecord) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  std::ofstream(at("locked.dat")) << "old\n";
  fs::permissions(at("locked.dat"), fs::perms::owner_read);
  TextFile file;
  // The missing write permission does not fail the open. It is noted in read_only and reported
  // only when a record is written, so the file can still serve as input.
  ASSERT_TRUE(open_text_file(file, result_unit, at("locked.dat")).goes_on());
  EXPECT_TRUE(file.read_only);
  ASSERT_TRUE(load_input(file).goes_on());
  EXPECT_EQ(file.content.view(), "old\n");
  EXPECT_EQ(write_record(file, "header").failure_number(), failure_write_read_only);
  release_without_writing(file);
  EXPECT_EQ(contents(at("locked.dat")), "old\n");
}

}  // namespace
}  // namespace gmimp
