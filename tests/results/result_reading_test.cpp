// Reading both kinds of result file: the layouts, the special fields, line ends, files
// read in pieces and in blocks, and the messages for files that are not result files.
#include "results/result_reading.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sample_results.h"

namespace gmimp {
namespace {

namespace testing = plot::testing;
using testing::crlf_lines;
using testing::grid_header;
using testing::grid_line;
using testing::sites_header;
using testing::sites_line;
using testing::standard_labels;
using testing::Values;

struct Collected : RecordSink {
  ResultHeader header;
  std::vector<ResultRecord> records;
  std::vector<std::string> lines;  // owned copies of the record texts
  void on_header(const ResultHeader& h) override { header = h; }
  void on_record(const ResultRecord& r) override {
    records.push_back(r);
    lines.emplace_back(r.line);
  }
};

// Value k is start times k + 1, so no two fields are alike and the last is 69 times start:
// ramp(0.5f) ends with 34.5. A shifted or swapped field therefore shows up.
Values ramp(float start) {
  Values v{};
  for (int k = 0; k < 69; ++k) v[k] = start * static_cast<float>(k + 1);
  return v;
}

// The text of the problem that reading `bytes` finds, or "" if none.
std::string read_error(const std::string& bytes, const char* name = "GMIMPs_6.5-M-SS-I.dat") {
  Collected sink;
  const ReadProblem problem = read_result_bytes(bytes, sink);
  return problem.ok() ? "" : problem.text(name);
}

// Reads `bytes` expecting no problem.
void read_bytes(const std::string& bytes, RecordSink& sink) {
  const ReadProblem problem = read_result_bytes(bytes, sink);
  EXPECT_TRUE(problem.ok()) << problem.text("bytes");
}

// A file in a fresh folder of its own, removed at the end of the scope.
struct TempFile {
  // The process id keeps test programs running side by side apart. Members are initialised in the
  // order they are declared, so folder must stay before path, which is built from it.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gmimp-reading-" + std::to_string(::getpid()));
  std::filesystem::path path = folder / "GMIMPs_6.5-M-SS-I.dat";
  TempFile() { std::filesystem::create_directories(folder); }
  ~TempFile() { std::filesystem::remove_all(folder); }
  // A copy would remove the folder at the end of its own life, while the first object still uses
  // it.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
};

TEST(ResultReader, GridFileGivesLabelsAndEveryValue) {
  const std::string file = crlf_lines({grid_header(standard_labels()), grid_line(1.0f, ramp(0.5f)),
                                       grid_line(200.0f, ramp(0.25f))});
  Collected sink;
  read_bytes(file, sink);
  EXPECT_EQ(sink.header.kind, ResultKind::grid);
  EXPECT_EQ(sink.header.labels, standard_labels());
  ASSERT_EQ(sink.records.size(), 2u);
  EXPECT_EQ(sink.records[1].line_number, 3);
  EXPECT_EQ(sink.records[1].rrup, 200.0f);
  // A grid line has no magnitude field, and the record says so with NaN instead of zero.
  EXPECT_TRUE(std::isnan(sink.records[1].mw));
  for (int k = 0; k < 69; ++k) EXPECT_FLOAT_EQ(sink.records[0].values[k], 0.5f * (k + 1)) << k;
  EXPECT_EQ(rrup_text(ResultKind::grid, sink.lines[1]), "0.2000000E+03");
  // The last of the 69 values is 0.5 * 69 = 34.5. The text functions return the field as written,
  // without the blanks around it.
  EXPECT_EQ(value_text(ResultKind::grid, sink.lines[0], 68), "0.3450000E+02");
}

TEST(ResultReader, SitesFileGivesTheFieldsOfEachRecord) {
  const std::string file =
      crlf_lines({sites_header(standard_labels()), sites_line(6.5f, "SS", "II", 25.0f, ramp(0.1f)),
                  sites_line(5.0f, "TF", "III", 120.5f, ramp(2.0f))});
  Collected sink;
  read_bytes(file, sink);
  EXPECT_EQ(sink.header.kind, ResultKind::sites);
  EXPECT_EQ(sink.header.labels[22], "SA(6s)");
  ASSERT_EQ(sink.records.size(), 2u);
  EXPECT_EQ(sink.records[1].mw, 5.0f);
  EXPECT_EQ(sink.records[1].rrup, 120.5f);
  EXPECT_FLOAT_EQ(sink.records[1].values[0], 2.0f);
  EXPECT_FLOAT_EQ(sink.records[1].values[68], 138.0f);
  EXPECT_EQ(sites_mw_text(sink.lines[1]), "5.00");
  EXPECT_EQ(sink.records[1].fault_type, "TF");
  EXPECT_EQ(sink.records[1].site_class, "III");
  EXPECT_EQ(rrup_text(ResultKind::sites, sink.lines[1]), "120.50000");
}

TEST(ResultReader, InfinityNanAndAsteriskFields) {
  Values v = ramp(1.0f);
  v[0] = std::numeric_limits<float>::infinity();
  v[1] = std::numeric_limits<float>::quiet_NaN();
  v[2] = -std::numeric_limits<float>::infinity();
  // 1234.50 needs seven characters where the magnitude has six, and 1234567.00000 needs 13 where
  // the distance has 12.
  std::string line = sites_line(1234.5f, "SS", "II", 1234567.0f, v);  // both fixed fields overflow
  ASSERT_EQ(line.substr(0, 6), "******");
  Collected sink;
  read_bytes(crlf_lines({sites_header(standard_labels()), line}), sink);
  ASSERT_EQ(sink.records.size(), 1u);
  const ResultRecord& r = sink.records[0];
  EXPECT_TRUE(std::isnan(r.mw));
  EXPECT_TRUE(std::isnan(r.rrup));
  EXPECT_EQ(r.values[0], std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(r.values[1]));
  EXPECT_EQ(r.values[2], -std::numeric_limits<float>::infinity());
  EXPECT_EQ(value_text(ResultKind::sites, sink.lines[0], 0), "Infinity");
  EXPECT_EQ(rrup_text(ResultKind::sites, sink.lines[0]), "************");

  // A field of asterisks in a grid file too (a value too wide for E15.7 never occurs
  // in binary32, but a damaged or edited file may hold one).
  std::string grid = grid_line(10.0f, ramp(1.0f));
  // Columns 0 to 14 hold the distance, so this overwrites the first value.
  grid.replace(15, 15, std::string(15, '*'));
  Collected grid_sink;
  read_bytes(crlf_lines({grid_header(standard_labels()), grid}), grid_sink);
  EXPECT_TRUE(std::isnan(grid_sink.records[0].values[0]));
}

TEST(ResultReader, LineEndsWithoutCarriageReturnOrAtTheEndOfTheFile) {
  const std::string header = grid_header(standard_labels());
  const std::string data = grid_line(5.0f, ramp(1.0f));
  // The forms are a bare line feed, a last line with no line end, and both kinds of line end in
  // one file. A last line of full length counts as a record even without its line end.
  for (const std::string& file :
       {header + "\n" + data + "\n", header + "\r\n" + data, header + "\n" + data + "\r\n"}) {
    Collected sink;
    read_bytes(file, sink);
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].rrup, 5.0f);
  }
  // A header with no data lines is a valid file without records, not an error.
  Collected header_only;
  read_bytes(header + "\r\n", header_only);
  EXPECT_TRUE(header_only.records.empty());
}

TEST(ResultReader, MessagesNameTheFileTheLineAndWhatIsWrong) {
  const std::string header = grid_header(standard_labels());
  const std::string data = grid_line(5.0f, ramp(1.0f));
  std::string bad_number = data;
  // Offset 30 is the start of the third 15-character field, which the message counts from 1 as
  // columns 31-45.
  bad_number.replace(30, 15, "  0.12x4567E+02");
  std::string other_labels = header;
  // The distance field and the 23 labels of the first block come before this offset, 360, so only
  // the second block's first label changes. The reader expects all three blocks to carry the same
  // labels.
  other_labels.replace(15 + 15 * 23, 3, "PGX");
  std::string sites_gap = sites_line(6.5f, "SS", "II", 25.0f, ramp(1.0f));
  // The magnitude fills the first six characters, and the seventh must be a blank.
  sites_gap[6] = 'X';
  std::string binary = "\x89PNG\r\n\x1A\n";
  // The zeros are added by count, because a string made from a literal would end at the first of
  // them.
  binary += std::string(40, '\0');

  struct Case {
    std::string bytes;
    std::string message;
  };
  // The same short line gives two messages: with a line end it has the wrong length, without one
  // the file is cut short. An empty line among the data is refused, not skipped.
  const Case cases[] = {
      {"", "GMIMPs_6.5-M-SS-I.dat: line 1: the file is empty, not a gmimp result file"},
      {binary,
       "GMIMPs_6.5-M-SS-I.dat: line 1: not a gmimp result file: the first line is not a result "
       "header"},
      {"Rrup PGA PGV\r\n", "line 1: not a gmimp result file"},
      {header.substr(0, 1049) + "\r\n",
       "line 1: 1049 characters, but a header of a distance-grid result file has 1050"},
      {other_labels + "\r\n",
       "line 1: not a gmimp result header: label 1 differs between the three blocks"},
      {crlf_lines({header, data, data.substr(0, 1000)}),
       "line 3: 1000 characters, but a data line of a distance-grid result file has 1050"},
      {crlf_lines({header, data, bad_number}),
       "line 3: field 3 (columns 31-45) \"  0.12x4567E+02\" is not a number"},
      {crlf_lines({header, data, ""}), "line 3: 0 characters"},
      {crlf_lines({header, data}) + data.substr(0, 1000),
       "line 3: the file is cut short: its last line has 1000 of the 1050 characters of a data "
       "line, and no line end"},
      {header.substr(0, 700),
       "line 1: the file is cut short: its last line has 700 of the 1050 characters of a header"},
      {crlf_lines({sites_header(standard_labels()), sites_gap}),
       "line 2: column 7, between the magnitude and the fault type, is not blank"},
      {crlf_lines({sites_header(standard_labels()), data}),
       "line 2: 1050 characters, but a site record of a specific-sites result file has 1070"},
  };
  for (const Case& c : cases) {
    const std::string message = read_error(c.bytes);
    // Only a part has to match, so most cases leave out the file's name and the end of the
    // message.
    EXPECT_NE(message.find(c.message), std::string::npos)
        << "got: " << message << "\nwanted: " << c.message;
  }
}

TEST(ResultReader, LargeFileIsReadInBlocksWithLinesAcrossTheirEdges) {
  // More than one 8 MiB block, with an odd line length so that lines straddle edges.
  const TempFile file;
  std::string bytes = grid_header(standard_labels()) + "\r\n";
  // A line with its end takes 1052 bytes, so the file has 9001 * 1052 = 9469052 bytes, more than
  // the 8388608 of a block. The first edge falls 1012 bytes into a line, which must be joined from
  // two blocks.
  constexpr int lines = 9000;
  for (int j = 0; j < lines; ++j)
    bytes += grid_line(static_cast<float>(j + 1), ramp(1.0f)) + "\r\n";
  testing::write_bytes(file.path, bytes);

  struct Counter : RecordSink {
    std::int64_t n = 0;
    bool in_order = true;
    void on_header(const ResultHeader&) override {}
    void on_record(const ResultRecord& r) override {
      ++n;
      // Record n was written with distance n and stands on line n + 1, so a lost, doubled or
      // misplaced line breaks the match. The last value shows that the line was read to its end.
      in_order = in_order && r.rrup == static_cast<float>(n) && r.line_number == n + 1 &&
                 r.values[68] == 69.0f;
    }
  } counter;
  std::uint64_t last_done = 0, calls = 0;
  const ReadProblem problem =
      read_result_file(file.path, counter, [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, bytes.size());
        last_done = done;
        ++calls;
      });
  EXPECT_TRUE(problem.ok()) << problem.message;
  EXPECT_EQ(counter.n, lines);
  EXPECT_TRUE(counter.in_order);
  EXPECT_EQ(last_done, bytes.size());
  // Progress is reported more than once for a file larger than a block, and the last report must
  // reach the full size.
  EXPECT_GE(calls, 2u);
}

TEST(ResultReader, PiecesOfAnySizeGiveTheSameLines) {
  const std::string file =
      crlf_lines({sites_header(standard_labels()), sites_line(6.5f, "SS", "II", 25.0f, ramp(0.1f)),
                  sites_line(5.0f, "TF", "III", 120.5f, ramp(2.0f))});
  // Single bytes part the carriage return from its line feed. 1070, 1071 and 1072 are the length
  // of a site record without its line end, with the carriage return, and with both, so cuts fall
  // around the line ends.
  for (const std::size_t piece : {1, 2, 7, 1070, 1071, 1072, 4000}) {
    Collected sink;
    ResultReader reader(sink);
    // The last piece may be shorter, as substr stops at the end of the text.
    for (std::size_t at = 0; at < file.size(); at += piece) {
      ASSERT_TRUE(reader.take(std::string_view(file).substr(at, piece))) << piece;
    }
    // Only finish tells the reader that no more bytes follow, so it must come after the last
    // piece.
    ASSERT_TRUE(reader.finish()) << reader.problem().message;
    ASSERT_EQ(sink.lines.size(), 2u) << piece;
    EXPECT_EQ(sink.lines[1], sites_line(5.0f, "TF", "III", 120.5f, ramp(2.0f))) << piece;
  }
}

TEST(ResultReader, FileWithoutLineEndsOrMissing) {
  const TempFile file;
  testing::write_bytes(file.path, std::string(20000, 'x'));
  Collected sink;
  EXPECT_EQ(read_result_file(file.path, sink).text("GMIMPs_x.dat"),
            "GMIMPs_x.dat: line 1: more than 4096 characters without a line end: not a gmimp "
            "result file");
  HeaderProbe probe;
  EXPECT_EQ(read_result_header(file.path, probe).line, 1);

  const ReadProblem missing = read_result_file(file.folder / "none.dat", sink);
  EXPECT_EQ(missing.system_error, ENOENT);
  // Finding the text at position 0 means the message starts with it. The system's own wording
  // after it is not compared, as it differs between platforms.
  EXPECT_EQ(missing.text("none.dat").rfind("none.dat: cannot open: ", 0), 0u) << missing.message;
}

TEST(ResultReader, HeaderAloneTellsItsKindAndLineEnd) {
  const TempFile file;
  const std::string header = sites_header(standard_labels());
  struct Case {
    std::string bytes;
    std::uint64_t header_bytes;
    int line_end_bytes;
  };
  // The 5000 characters after the first header are no valid record, yet the probe must succeed,
  // because it judges the header alone. header_bytes includes the line end and so tells where the
  // data start; without a line end it is the header's length.
  for (const Case& c :
       {Case{header + "\r\n" + std::string(5000, 'x'), header.size() + 2, 2},
        Case{header + "\n", header.size() + 1, 1}, Case{header, header.size(), 0}}) {
    testing::write_bytes(file.path, c.bytes);
    HeaderProbe probe;
    const ReadProblem problem = read_result_header(file.path, probe);
    EXPECT_TRUE(problem.ok()) << problem.message;
    EXPECT_EQ(probe.header.kind, ResultKind::sites);
    EXPECT_EQ(probe.header.labels, standard_labels());
    EXPECT_EQ(probe.header_bytes, c.header_bytes);
    EXPECT_EQ(probe.line_end_bytes, c.line_end_bytes);
  }
}

}  // namespace
}  // namespace gmimp
