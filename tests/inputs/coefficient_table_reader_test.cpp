// Counting and loading the coefficient table.
#include "inputs/coefficient_table_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "textio/endings.h"

namespace gmimp {
namespace {

// The number counted is that of reads that find a value, not of line ends. Blank records are
// passed over, so "a\n\n\nb\nc\n" gives 3, and a record with only \x1A ends the file, so
// "a\n\x1A\nb\nc\n" gives 1.
TEST(CountRecords, CountsStatementsThatFindAValue) {
  const struct {
    std::string bytes;
    std::int32_t count;
  } cases[] = {
      {"a\nb\nc\n", 3},
      {"a\nb\nc", 3},
      {"a\r\nb\r\nc\r\n", 3},
      {"a\n\n\nb\nc\n", 3},
      {"\n\na\nb\nc\n", 3},
      {"a\nb\nc\n\n\n", 3},
      {"a\nb\nc\n \t \n", 3},
      {"a\nb\nc\n\x1A", 3},
      {"a\nb\nc\n\x1A\n", 3},
      {"a\nb\nc\n\x1A\r\n", 3},
      {"a\n\x1A\nb\nc\n", 1},
      {"\x1A\r\na\n", 0},
      {"", 0},
      {"\n\n", 0},
      // A quoted value over two lines is one statement.
      {"'a\nb'\nc\n", 2},
      {"'a b' c\n'd\n\ne'\n", 2},
      // A null value or a slash is still a statement.
      {"a\n,\n/\n", 3},
      // A statement that fails stops the count.
      {"a\n'open\nb\n", 1},
      {"a\n" + std::string(2050, 'x') + "\nb\n", 1},
  };
  for (const auto& c : cases) {
    RecordSource file;
    file.bytes = c.bytes;
    file.read_position = 1;  // the count starts from the beginning wherever the file is
    EXPECT_EQ(count_records(file), c.count) << "bytes: " << c.bytes;
    // The position must be back at 0 for a count that a failing statement cut short, too.
    EXPECT_EQ(file.read_position, 0u);
  }
}

// A coefficient table with labels L1 .. L23 and `lines` coefficient lines; value i of
// line k is 100 k + i, exact in binary32.
std::string table_text(int lines, std::string_view separator = "\n") {
  std::string text;
  for (int i = 1; i <= 23; ++i) {
    // The tests below find the places they edit by texts such as " L13", " 305" and "\nc4". With
    // other spacing, find would return npos and the replace calls would throw.
    text += i == 1 ? "L" : " L";
    text += std::to_string(i);
  }
  text += separator;
  for (int k = 1; k <= lines; ++k) {
    text += 'c';
    text += std::to_string(k);
    for (int i = 1; i <= 23; ++i) {
      text += ' ';
      text += std::to_string(100 * k + i);
    }
    text += separator;
  }
  return text;
}

// Keeps the bytes of one table between write_table and load. Each load builds a new RecordSource,
// so no read position is carried from one load to the next.
class LoadCoefficientTable : public ::testing::Test {
 protected:
  void write_table(const std::string& bytes) { bytes_ = bytes; }

  // The failure number the reading ends with, or 0 when it reads into `table`; the
  // rows are reserved for the lines counted first, as the run reserves them.
  int load(CoefficientTable& table) const {
    RecordSource file;
    file.bytes = bytes_;
    const std::int32_t lines = count_coefficient_lines(file);
    // The clamp keeps a count below zero from turning into a huge std::size_t. The reading still
    // gets the count unclamped and has to end an empty file with 24 itself.
    table.values.assign(std::size_t(std::max(0, lines)) * n_measures, 0.0f);
    const Outcome read = read_coefficient_table(file, lines, table);
    return read.goes_on() ? 0 : read.failure_number();
  }

  static void expect_values(const CoefficientTable& table, int lines) {
    // K and the size are asserted before the loop because coefficient() reads the rows, with k and
    // i from 1. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(table.K, lines);
    ASSERT_EQ(table.values.size(), std::size_t(lines) * 23);
    for (int k = 1; k <= lines; ++k) {
      for (int i = 1; i <= 23; ++i) {
        ASSERT_EQ(coefficient(table, k, i), static_cast<float>(100 * k + i)) << k << " " << i;
      }
    }
  }

  std::string bytes_;
};

TEST_F(LoadCoefficientTable, ReadsLabelsAndEveryLine) {
  write_table(table_text(21));
  CoefficientTable table;
  ASSERT_EQ(load(table), 0);
  EXPECT_EQ(table.label[0].trimmed(), "L1");
  EXPECT_EQ(table.label[22].trimmed(), "L23");
  // trimmed() drops the padding that view() keeps: "L23" is 3 characters followed by 47 of
  // padding.
  EXPECT_EQ(table.label[22].view().size(), 50u);
  expect_values(table, 21);
}

TEST_F(LoadCoefficientTable, LinesBeyondTheModelsAreHeld) {
  write_table(table_text(25));
  CoefficientTable table;
  ASSERT_EQ(load(table), 0);
  expect_values(table, 25);
}

TEST_F(LoadCoefficientTable, BlankLinesAndCrLfChangeNothing) {
  // An empty record and one of two blanks follow each line, and blank records stand at both ends.
  // Still 22 reads find a value, the labels and 21 lines, so K stays 21.
  std::string text = "\n\n" + table_text(21, "\r\n\r\n  \r\n") + "\n\n";
  write_table(text);
  CoefficientTable table;
  ASSERT_EQ(load(table), 0);
  expect_values(table, 21);
}

TEST_F(LoadCoefficientTable, ExtraItemsAreIgnored) {
  std::string text;
  for (const char c : table_text(21)) {
    // The header gets the extra items as well. Its read stops after 23 labels, and the next read
    // has to start on the next record, not at "extra".
    if (c == '\n') text += " extra items 9 9";
    text += c;
  }
  write_table(text);
  CoefficientTable table;
  ASSERT_EQ(load(table), 0);
  EXPECT_EQ(table.label[22].trimmed(), "L23");
  expect_values(table, 21);
}

TEST_F(LoadCoefficientTable, LabelsAreCutOrPaddedToFifty) {
  const std::string long_label(60, 'S');
  std::string text = "'SA (0.1 s)' " + long_label;
  for (int i = 3; i <= 23; ++i) {
    text += " \xB5\xD8";
    text += std::to_string(i);
  }
  text += "\n";
  // table_text(0) is the header with its line end, so its size is where "c1" begins. The cut
  // leaves the 21 coefficient lines to follow the labels built above.
  text += table_text(21).substr(table_text(0).size());
  write_table(text);
  CoefficientTable table;
  ASSERT_EQ(load(table), 0);
  EXPECT_EQ(table.label[0].trimmed(), "SA (0.1 s)");
  EXPECT_EQ(table.label[1].view(), long_label.substr(0, 50));
  EXPECT_EQ(table.label[2].trimmed(),
            "\xB5\xD8"
            "3");
}

TEST_F(LoadCoefficientTable, NullValuesLeaveZero) {
  std::string text = table_text(21);
  const std::string line1 = "c1 101 102";
  const std::size_t at = text.find(line1);
  // The line now begins "c1 101,, 103". Nothing stands between the two commas, so value 2 is null,
  // and 103 must still land in value 3 rather than move up.
  text.replace(at, line1.size(), "c1 101,,");
  CoefficientTable table;
  write_table(text);
  ASSERT_EQ(load(table), 0);
  EXPECT_EQ(coefficient(table, 1, 1), 101.0f);
  EXPECT_EQ(coefficient(table, 1, 2), 0.0f);
  EXPECT_EQ(coefficient(table, 1, 3), 103.0f);
}

TEST_F(LoadCoefficientTable, FailuresEndTheLoad) {
  std::string two_word_name = table_text(21);
  // The name takes "line", so "3x" is read as the first value and is no number.
  two_word_name.replace(two_word_name.find("c3 "), 3, "line 3x ");
  // Each record counts as a line: a header broken over two records makes K one too
  // large, and the last read meets the end of the file.
  std::string broken_header = table_text(21);
  broken_header[broken_header.find(" L13")] = '\n';
  std::string logical = table_text(21);
  logical.replace(logical.find(" 305"), 4, " T");
  std::string too_large = table_text(21);
  // 1e39 is a well-formed number but lies above the largest binary32, about 3.4e38.
  too_large.replace(too_large.find(" 2105"), 5, " 1e39");
  std::string short_header = table_text(21);
  short_header.replace(short_header.find(" L23"), 4, "");

  const struct {
    const char* what;
    std::string bytes;
    int number;
  } cases[] = {
      {"empty file", "", 24},
      {"header only", table_text(0), 24},
      {"20 coefficient lines", table_text(20), 24},
      {"a two-word line name", two_word_name, 59},
      {"a logical value", logical, 64},
      {"22 labels: every read one record late", short_header, 24},
      {"a header over two records", broken_header, 24},
      {"a value too large", too_large, 64},
  };
  for (const auto& c : cases) {
    write_table(c.bytes);
    CoefficientTable table;
    EXPECT_EQ(load(table), c.number) << c.what;
  }
}

// The warnings of lines that take values from the next line or hold more than they take,
// and the notes of the failures that follow from them.
TEST(ReadCoefficientTable, NamesTheLinesThatTakeValuesFromTheNextLineOrHoldMore) {
  std::string note_after_labels = table_text(21);
  note_after_labels.replace(note_after_labels.find("\n"), 1, " 'a note' 1 2\n");
  std::string one_more = table_text(21);
  one_more.replace(one_more.find("\nc4"), 0, " 9");
  std::string four_more = table_text(21);
  for (const char* line : {"\nc4", "\nc6", "\nc8", "\nc10"}) {
    four_more.replace(four_more.find(line), 0, " 9 9");
  }
  std::string short_header = table_text(21);
  short_header.replace(short_header.find(" L23"), 4, "");
  std::string short_line = table_text(21);
  short_line.replace(short_line.find(" 423"), 4, "");

  const struct {
    const char* what;
    std::string bytes;
    int number;
    std::vector<std::string> warnings;
    const char* note;
  } cases[] = {
      {"a note after the labels", note_after_labels, 0, {}, ""},
      {"a value more",
       one_more,
       0,
       {"F, line 4: after the 24 values that coefficient line 3 takes, the line holds 1 more,"
        " which is not read: \"9\""},
       ""},
      {"values more on four lines",
       four_more,
       0,
       {"F, line 4: after the 24 values that coefficient line 3 takes, the line holds 2 more,"
        " which are not read: \"9 9\"",
        "F, line 6: after the 24 values that coefficient line 5 takes, the line holds 2 more,"
        " which are not read: \"9 9\"",
        "F, line 8: after the 24 values that coefficient line 7 takes, the line holds 2 more,"
        " which are not read: \"9 9\"",
        "F: and 1 more line like these"},
       ""},
      {"22 labels",
       short_header,
       24,
       {"F, line 1: the header line of 23 labels holds 22 values where it takes 23; its label 23"
        " \"c1\" was taken from line 2"},
       "F ends after line 22; expected coefficient line 21; before it, the header line of 23"
       " labels (line 1) held 22 values where it takes 23, and its read went on into line 2"},
      {"a line without its last value",
       short_line,
       59,
       {},
       "F, line 6: \"c5\" is not a real number (coefficient line 4: the value for L23); the read"
       " of coefficient line 4 began on line 5, which holds 23 values where it takes 24"},
  };
  for (const auto& c : cases) {
    RecordSource file;
    file.bytes = c.bytes;
    file.full_path = "F";
    const std::int32_t lines = count_coefficient_lines(file);
    CoefficientTable table;
    table.values.assign(std::size_t(std::max(0, lines)) * n_measures, 0.0f);
    Warnings warnings;
    const Outcome read = read_coefficient_table(file, lines, table, &warnings);
    EXPECT_EQ(read.goes_on() ? 0 : read.failure_number(), c.number) << c.what;
    EXPECT_EQ(read.note(), c.note) << c.what;
    std::vector<std::string> texts;
    for (const Warning& warning : warnings) texts.push_back(warning.text);
    EXPECT_EQ(texts, c.warnings) << c.what;
  }
}

TEST(ReadCoefficientTable, AFileThatGrewSinceItWasCountedKeepsOnlyTheReservedRows) {
  const std::string text = table_text(23);
  RecordSource file;
  file.bytes = text;
  CoefficientTable table;
  // No count is made here: 22 rows stand for an earlier count, while the text holds 23 lines. A
  // reading that went by the file and not by the count would store row 23 beyond the reserved
  // values.
  table.values.assign(std::size_t{22} * n_measures, 0.0f);
  ASSERT_TRUE(read_coefficient_table(file, 22, table).goes_on());
  EXPECT_EQ(table.K, 22);
  EXPECT_EQ(table.values.size(), std::size_t{22} * n_measures);
  EXPECT_EQ(coefficient(table, 22, 23), 2223.0f);
}

}  // namespace
}  // namespace gmimp
