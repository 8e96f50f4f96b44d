// Records made by several workers reach the file in line order, identical to one
// worker's, and a line that cannot be made ends the file right before it.
#include "results/record_pipeline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/float_environment.h"
#include "textio/endings.h"

namespace gmimp {
namespace {
namespace fs = std::filesystem;

constexpr std::size_t record_length = 40;

// Line j's record: its number and a pattern that differs from line to line.
void make_record(std::size_t j, char* out) {
  std::string text = "line " + std::to_string(j) + " ";
  text.resize(record_length, static_cast<char>('a' + j % 26));
  std::copy(text.begin(), text.end(), out);
  out[record_length] = '\r';
  out[record_length + 1] = '\n';
}

std::string expected_file(std::size_t lines) {
  std::string bytes = "header\r\n";
  char record[record_length + 2];
  for (std::size_t j = 0; j < lines; ++j) {
    make_record(j, record);
    bytes.append(record, sizeof record);
  }
  return bytes;
}

class RecordPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = fs::temp_directory_path() / ("gmimp-pipeline-" + std::to_string(::getpid()));
  }
  void TearDown() override { fs::remove(path_); }

  // Writes a header and `lines` records with `workers`; line `stop_at` cannot be made.
  // Returns how the writing ended.
  Outcome write(std::size_t lines, unsigned workers, std::size_t stop_at = SIZE_MAX,
                std::size_t lines_per_block = 0) const {
    const BlockMaker make = [stop_at](std::size_t first, std::size_t count, char* out) {
      for (std::size_t j = first; j < first + count; ++j) {
        if (j == stop_at) return BlockOutcome{j - first, Outcome::stop(site_class_message)};
        make_record(j, out);
        out += record_length + 2;
      }
      return BlockOutcome{count, {}};
    };
    return write(lines, workers, lines_per_block, make);
  }

  // The same with records made by `make`.
  Outcome write(std::size_t lines, unsigned workers, std::size_t lines_per_block,
                const BlockMaker& make) const {
    TextFile file;
    EXPECT_TRUE(open_text_file(file, result_unit, path_.string()).goes_on());
    EXPECT_TRUE(write_record(file, "header").goes_on());
    Outcome written =
        write_data_records(file, lines, record_length, make, workers, lines_per_block);
    EXPECT_TRUE(close_text_file(file).goes_on());
    return written;
  }

  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  fs::path path_;
};

TEST_F(RecordPipelineTest, EveryWorkerCountWritesTheSameBytesInLineOrder) {
  // Enough lines for many blocks of about a megabyte, and a last block that is short.
  const std::size_t lines = 250'000 + 17;
  const std::string expected = expected_file(lines);
  for (const unsigned workers : {0u, 1u, 2u, 3u, 8u}) {
    EXPECT_TRUE(write(lines, workers).goes_on());
    EXPECT_TRUE(contents() == expected) << workers << " workers";
  }
}

TEST_F(RecordPipelineTest, ManyWorkersOnTinyBlocksKeepTheLineOrder) {
  // Blocks of one line hand buffers over all the time: each buffer must go to its blocks
  // strictly in turn, or the writing thread waits forever for a block in another buffer.
  const std::size_t lines = 4000;
  const std::string expected = expected_file(lines);
  for (int round = 0; round < 10; ++round) {
    ASSERT_TRUE(write(lines, 16, SIZE_MAX, 1).goes_on());
    ASSERT_TRUE(contents() == expected) << "round " << round;
  }
}

TEST_F(RecordPipelineTest, NoLinesLeaveTheHeaderAlone) {
  EXPECT_TRUE(write(0, 4).goes_on());
  EXPECT_EQ(contents(), "header\r\n");
}

TEST_F(RecordPipelineTest, ALineThatCannotBeMadeEndsTheFileBeforeIt) {
  for (const unsigned workers : {0u, 1u, 4u}) {
    for (const std::size_t stop_at : {std::size_t{0}, std::size_t{1}, std::size_t{100'000}}) {
      const Outcome written = write(200'000, workers, stop_at);
      EXPECT_EQ(written.kind(), Outcome::Kind::stop);
      EXPECT_EQ(written.message(), site_class_message);
      EXPECT_TRUE(contents() == expected_file(stop_at))
          << workers << " workers, stop at " << stop_at;
    }
  }
}

// Each block is made in the program's floating-point environment, by a worker or by the
// writing thread, whatever the environment of the thread that calls: a product below the
// normal range is flushed to zero in every record. (Threads of the Windows build start
// without flush-to-zero; POSIX threads would inherit this thread's mode, which is off.)
TEST_F(RecordPipelineTest, EveryBlockIsMadeInTheProgramsFloatEnvironment) {
  if (!program_environment_flushes()) GTEST_SKIP() << "the processor flushes nothing here";
  volatile float tiny = 1e-20f;
  ASSERT_NE(tiny * tiny, 0.0f) << "flush-to-zero is on in the calling thread";
  const BlockMaker make = [&tiny](std::size_t /*first*/, std::size_t count, char* out) {
    for (std::size_t j = 0; j < count; ++j, out += record_length + 2) {
      const float product = tiny * tiny;  // 1e-40: subnormal, or 0 when flushed
      std::fill_n(out, record_length, product == 0.0f ? 'z' : 's');
      out[record_length] = '\r';
      out[record_length + 1] = '\n';
    }
    return BlockOutcome{count, {}};
  };
  const std::size_t lines = 2000;
  std::string expected = "header\r\n";
  for (std::size_t j = 0; j < lines; ++j) expected.append(record_length, 'z').append("\r\n");
  for (const unsigned workers : {0u, 3u}) {
    ASSERT_TRUE(write(lines, workers, 10, make).goes_on());
    EXPECT_TRUE(contents() == expected) << workers << " workers";
  }
  EXPECT_NE(tiny * tiny, 0.0f) << "the calling thread's mode changed";
}

// Several files side by side: records of a length of their own per file, from a maker
// that may stop at a line.
class RecordStreamsTest : public ::testing::Test {
 protected:
  struct Spec {
    std::size_t lines;
    std::size_t length;              // of a record before its CR LF
    std::size_t stop_at = SIZE_MAX;  // the line that cannot be made
  };

  void TearDown() override {
    for (const fs::path& path : paths_) fs::remove(path);
  }

  static void make_record(std::size_t j, std::size_t length, char* out) {
    std::string text = "line " + std::to_string(j) + " ";
    text.resize(length, static_cast<char>('a' + (j + length) % 26));
    std::copy(text.begin(), text.end(), out);
    out[length] = '\r';
    out[length + 1] = '\n';
  }

  static std::string expected(const Spec& spec, std::size_t lines) {
    std::string bytes = "header\r\n";
    std::string record(spec.length + 2, ' ');
    for (std::size_t j = 0; j < lines; ++j) {
      make_record(j, spec.length, record.data());
      bytes += record;
    }
    return bytes;
  }

  // Writes the files of `specs` side by side after their headers; file `full_device`
  // (SIZE_MAX: none) is /dev/full, whose every write is refused.
  std::vector<StreamEnd> write(const std::vector<Spec>& specs, unsigned workers,
                               std::size_t lines_per_block = 0,
                               std::size_t full_device = SIZE_MAX) {
    std::vector<TextFile> files(specs.size());
    std::vector<BlockMaker> makers;
    std::vector<RecordStream> streams;
    paths_.clear();
    for (std::size_t k = 0; k < specs.size(); ++k) {
      paths_.push_back(fs::temp_directory_path() /
                       ("gmimp-streams-" + std::to_string(::getpid()) + "-" + std::to_string(k)));
      const Spec spec = specs[k];
      makers.push_back([spec](std::size_t first, std::size_t count, char* out) {
        for (std::size_t j = first; j < first + count; ++j) {
          if (j == spec.stop_at) return BlockOutcome{j - first, Outcome::stop(site_class_message)};
          make_record(j, spec.length, out);
          out += spec.length + 2;
        }
        return BlockOutcome{count, {}};
      });
    }
    for (std::size_t k = 0; k < specs.size(); ++k) {
      if (k == full_device) {
        EXPECT_TRUE(open_text_file(files[k], result_unit, "/dev/full").goes_on());
      } else {
        EXPECT_TRUE(open_text_file(files[k], result_unit, paths_[k].string()).goes_on());
        EXPECT_TRUE(write_record(files[k], "header").goes_on());
      }
      streams.push_back({.file = &files[k],
                         .line_count = specs[k].lines,
                         .record_length = specs[k].length,
                         .make_block = &makers[k]});
    }
    std::vector<StreamEnd> ends = write_record_streams(streams, workers, lines_per_block);
    for (TextFile& file : files) release_without_writing(file);
    return ends;
  }

  std::string contents(std::size_t k) const {
    std::ifstream in(paths_[k], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::vector<fs::path> paths_;
};

TEST_F(RecordStreamsTest, EveryFileGetsTheBytesItGetsAloneWhateverTheWorkersAndBlocks) {
  // Files of many blocks, of one short block, of none, and of records of other lengths.
  const std::vector<Spec> specs = {{30'000 + 5, 40}, {3, 1050}, {0, 40}, {10'000 + 1, 1070}};
  for (const unsigned workers : {0u, 1u, 2u, 3u, 8u}) {
    for (const std::size_t lines_per_block : {std::size_t{0}, std::size_t{5}, std::size_t{777}}) {
      const std::vector<StreamEnd> ends = write(specs, workers, lines_per_block);
      for (std::size_t k = 0; k < specs.size(); ++k) {
        EXPECT_TRUE(ends[k].finished && ends[k].outcome.goes_on()) << k;
        EXPECT_TRUE(contents(k) == expected(specs[k], specs[k].lines))
            << "file " << k << ", " << workers << " workers, " << lines_per_block
            << " lines a block";
      }
    }
  }
}

// A file that ends early gives up the files after it: each holds its header and whole
// blocks of its records (none when the files are written one after the other), while
// the files before it are complete.
TEST_F(RecordStreamsTest, AFileThatEndsEarlyGivesUpTheFilesAfterItAndNotThoseBefore) {
  const Spec after{200'000, 40};
  for (const unsigned workers : {0u, 1u, 4u}) {
    for (const bool refused : {false, true}) {
      const std::vector<Spec> specs = {
          {100'000, 40}, {100'000, 40, refused ? SIZE_MAX : 30'000}, after};
      const std::vector<StreamEnd> ends = write(specs, workers, 0, refused ? 1 : SIZE_MAX);
      const std::string how =
          std::to_string(workers) + " workers, " + (refused ? "refused" : "stop");
      EXPECT_TRUE(ends[0].finished && ends[0].outcome.goes_on()) << how;
      EXPECT_TRUE(contents(0) == expected(specs[0], specs[0].lines)) << how;
      ASSERT_TRUE(ends[1].finished) << how;
      if (refused) {
        EXPECT_EQ(ends[1].outcome.failure_number(), failure_write) << how;
      } else {
        EXPECT_EQ(ends[1].outcome.message(), site_class_message) << how;
        EXPECT_TRUE(contents(1) == expected(specs[1], 30'000)) << how;
      }
      const std::string written = contents(2);
      if (workers == 0) {
        EXPECT_FALSE(ends[2].finished) << how;
      }
      ASSERT_EQ((written.size() - 8) % 42, 0u) << how;
      const std::size_t lines = (written.size() - 8) / 42;
      EXPECT_TRUE(written == expected(after, lines)) << how;
      EXPECT_EQ(lines == after.lines, ends[2].finished) << how;
    }
  }
}

}  // namespace
}  // namespace gmimp
