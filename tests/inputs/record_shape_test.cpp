// What a record's line may hold after its values without a warning, and the warnings
// and notes of records whose read went on into the next lines or that hold more values
// than they take.
#include "inputs/record_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/fixed_text.h"

namespace gmimp {
namespace {

// Counting stops at the first token that is not a value of the asked kind, so in "30 4e1\t50  km
// from the fault 60" the 60 after the remark is not counted and the result is 3.
TEST(LeftoverValues, AreNumbersAfterANumberAndCodesAfterACode) {
  using enum LeftoverKind;
  const struct {
    const char* rest;
    LeftoverKind kind;
    // Counted after repeats are expanded: "2*5" is one token but two values, and "3*TF" is three.
    std::size_t values;
    // The counted part as it stands in the line, with inner blanks, tabs and quotes kept but
    // without the blanks around it.
    const char* text;
  } cases[] = {
      {"", number, 0, ""},
      {" 30.0", number, 1, "30.0"},
      {"  30 4e1\t50  km from the fault 60", number, 3, "30 4e1\t50"},
      {", 7", number, 1, "7"},
      {" 2*5", number, 2, "2*5"},
      {" 2*", number, 0, ""},       // null values
      {" / 7", number, 0, ""},      // a slash ends the record's values
      {"  km 30", number, 0, ""},   // a remark, with a number in it
      {" (30 km)", number, 0, ""},  // a remark
      {" T", number, 0, ""},        // a logical value is no number
      {" 1-", number, 0, ""},       // nor a token that does not read as one
      {" SS", number, 0, ""},
      {" II III", code, 2, "II III"},
      {" 'II' \"M\"", code, 2, "'II' \"M\""},
      {" 3*TF", code, 3, "3*TF"},
      {"  mainshock", code, 0, ""},
      {" ii", code, 0, ""},  // not one of the model's codes
      {" strike-slip SS", code, 0, ""},
      {" 30", code, 0, ""},
      {" 30 II", anything, 0, ""},
  };
  for (const auto& c : cases) {
    const Leftover left = leftover_values(c.rest, c.kind);
    // The quotes around the rest make leading blanks and an empty rest visible in a failure
    // message.
    EXPECT_EQ(left.values, c.values) << '"' << c.rest << '"';
    EXPECT_EQ(left.text, c.text) << '"' << c.rest << '"';
  }
}

// A statement of three reals or of one code read from the start of `bytes`, with its
// shape checked.
struct Checked {
  std::string bytes;
  float values[3] = {};
  Code code;
  std::vector<ReadItem> items;
  StatementShape shape;
  int status = 0;
  ShapeFinding finding;

  Checked(std::string text, bool one_code) : bytes(std::move(text)) {
    if (one_code) {
      // The items are made from this object's own members, and the warnings later show the values
      // read through them, so the object must outlive any use of items.
      items = {text_item(code)};
    } else {
      items = {real_item(values[0]), real_item(values[1]), real_item(values[2])};
    }
    RecordSource file = source();
    status = free_form_read_status(file, items, nullptr, &shape);
    // The read above fills shape, so it has to come first. The item count, 1 or 3, says how many
    // values the record takes, and the kind of leftover follows the type of the items.
    finding = find_shape(bytes, shape, items.size(),
                         one_code ? LeftoverKind::code : LeftoverKind::number);
  }
  RecordSource source() const { return {.bytes = bytes, .full_path = "F"}; }
};

// One name for each item, in the order of the reads. The arrays have static storage, so the spans
// made from them below stay valid.
constexpr std::string_view grid_names[] = {"Rrup_min", "Rrup_max", "No.dis1"};
constexpr std::string_view code_names[] = {"grid site class"};

TEST(RecordShape, FindsRecordsThatReadOnOrHoldMore) {
  const struct {
    const char* bytes;
    bool one_code;
    // True when the values are spread over several lines. Blank lines before the first value do
    // not count, nor does a line end inside a quoted text.
    bool continued;
    std::size_t more;
  } cases[] = {
      {"1 100 3\n", false, false, 0},
      {"\n\n1 100 3  Rrup_min Rrup_max No.dis1\n", false, false, 0},
      {"1 100\n3\n", false, true, 0},
      {"1\n100\n3 4\n", false, true, 1},
      {"1 100 3 4 5\n", false, false, 2},
      {"1 100 2*3\n", false, false, 1},  // the repeat gives one value more than is read
      {"1 100 3 / 4\n", false, false, 0},
      {"1 100 /\n4\n", false, false, 0},  // a slash, and nothing more read
      {"1,5 100 3\n", false, false, 0},   // a decimal comma has a warning of its own
      {"I II III\n", true, false, 2},
      {"3*II\n", true, false, 2},
      {"I  rock\n", true, false, 0},
      {"'I\nI' II\n", true, false, 1},  // a quoted text over a line end is one value
  };
  for (const auto& c : cases) {
    const Checked read(c.bytes, c.one_code);
    // A finding is only compared for a read that succeeded; a failed one ends the test here, with
    // the cases after it not run.
    ASSERT_EQ(read.status, 0) << c.bytes;
    EXPECT_EQ(read.finding.continued, c.continued) << c.bytes;
    EXPECT_EQ(read.finding.leftover.values, c.more) << c.bytes;
  }
}

TEST(RecordShape, WarningsNameTheLinesAndTheValues) {
  const struct {
    const char* bytes;
    bool one_code;
    // In the order they are issued, since whole vectors are compared: the warning of the continued
    // read comes before the one of the values left over.
    std::vector<std::string> warnings;
    const char* irregular;
  } cases[] = {
      {"1 100\n3\n",
       false,
       {"F, line 1: record 15 holds 2 values where it takes 3; its No.dis1 3 was taken from"
        " line 2"},
       "record 15 (line 1) held 2 values where it takes 3, and its read went on into line 2"},
      {"\n1\n\n100\n3 4 5\n",
       false,
       {"F, line 2: record 15 holds 1 value where it takes 3; its Rrup_max 100 was taken from"
        " line 4, its No.dis1 3 from line 5",
        "F, line 5: after the 3 values that record 15 takes, the line holds 2 more, which are"
        " not read: \"4 5\""},
       "record 15 (line 2) held 1 value where it takes 3, and its read went on into line 5"},
      {"1\n,2.5e2 3\n",
       false,
       {"F, line 1: record 15 holds 1 value where it takes 3; its Rrup_max 250 and No.dis1 3"
        " were taken from line 2"},
       "record 15 (line 1) held 1 value where it takes 3, and its read went on into line 2"},
      {"1 100,\n,\n",
       false,
       {"F, line 1: record 15 holds 2 values where it takes 3; its No.dis1 (a null value) was"
        " taken from line 2"},
       "record 15 (line 1) held 2 values where it takes 3, and its read went on into line 2"},
      {"I II III\n",
       true,
       {"F, line 1: after the 1 value that record 15 takes, the line holds 2 more, which are"
        " not read: \"II III\""},
       "record 15 (line 1) held 3 values where it takes 1"},
  };
  for (const auto& c : cases) {
    Checked read(c.bytes, c.one_code);
    ASSERT_TRUE(read.finding.irregular()) << c.bytes;
    // The two name arrays differ in length and so in type; converting both to a span gives the
    // conditional one type and keeps the length.
    const CheckedRecord record{.record = "record 15",
                               .items = read.items,
                               .names = c.one_code ? std::span<const std::string_view>(code_names)
                                                   : std::span<const std::string_view>(grid_names),
                               .leftover = c.one_code ? LeftoverKind::code : LeftoverKind::number};
    ReadRemarks remarks;
    Warnings warnings;
    // The warnings are collected through this pointer, so it is set before the call.
    remarks.warnings = &warnings;
    remark_irregular(read.source(), 0, record, read.finding, remarks);
    std::vector<std::string> texts;
    for (const Warning& warning : warnings) {
      texts.push_back(warning.text);
      EXPECT_TRUE(warning.fails_strict);
    }
    EXPECT_EQ(texts, c.warnings) << c.bytes;
    EXPECT_EQ(remarks.first_irregular, c.irregular) << c.bytes;
  }
}

TEST(RecordShape, AContinuedRecordOfManyValuesNamesTwoAndCountsTheRest) {
  // Each entry is a value's description and the line it came from. The record holds 20 of 24
  // values, so four were taken: two are named, the other two counted, and the lines are given as
  // the range from 2 to 3.
  TakenValue taken[] = {{"value for L20 1", 2},
                        {"value for L21 2", 2},
                        {"value for L22 3", 3},
                        {"value for L23 4", 3}};
  EXPECT_EQ(continued_record_warning("F", 1, "coefficient line 4", 20, 24, taken),
            "F, line 1: coefficient line 4 holds 20 values where it takes 24; its value for L20 1,"
            " value for L21 2 and 2 more values were taken from lines 2 to 3");
}

// A failure is named with the first irregular record before it; a stop keeps its note.
TEST(RecordShape, AFailedReadNamesTheFirstIrregularRecordBeforeIt) {
  const Outcome failed = with_earlier_irregular(
      Outcome::failure(59, 100, "F").with_note("F, line 16: ..."), "record 8 (line 8) held 3");
  EXPECT_EQ(failed.note(), "F, line 16: ...; before it, record 8 (line 8) held 3");
  // The earlier record is not added to the note of a stop.
  const Outcome stopped =
      with_earlier_irregular(Outcome::stop("message").with_note("note"), "record 8");
  EXPECT_EQ(stopped.note(), "note");
  // An empty text means no irregular record came before, and the failure's note stays as it was.
  EXPECT_EQ(with_earlier_irregular(Outcome::failure(24, 100, "F").with_note("n"), "").note(), "n");
}

// Irregular records of a list read in consecutive parts, added in order, are those of the
// whole list read at once.
TEST(RecordShape, IrregularRecordsOfPartsAddUpToThoseOfTheWhole) {
  const ShapeFinding continued{.continued = true, .leftover = {}};
  const ShapeFinding overfull{.continued = false, .leftover = {.values = 1, .text = "x"}};
  const ShapeFinding both{.continued = true, .leftover = {.values = 2, .text = "x y"}};
  // Indices 3 and 6 are left out, as regular records would be, and record 4 belongs to both kinds.
  const std::vector<std::pair<std::size_t, ShapeFinding>> records = {
      {1, continued}, {2, overfull},  {4, both},    {5, continued},
      {7, overfull},  {8, continued}, {9, overfull}};
  IrregularRecords whole;
  for (const auto& [index, finding] : records) whole.add({index, index * 10}, finding);
  // The cuts at 0 and 10 leave the first or the second part empty, as the indices run from 1 to 9.
  for (std::size_t cut = 0; cut <= 10; ++cut) {
    IrregularRecords first;
    IrregularRecords second;
    for (const auto& [index, finding] : records) {
      if (index < cut) {
        first.add({index, index * 10}, finding);
      } else {
        // The index is relative to the part, while the begin stays that of the whole list. With a
        // cut at 4, record 4 is added as index 0 and begin 40.
        second.add({index - cut, index * 10}, finding);
      }
    }
    IrregularRecords added;
    added.add(first, 0);
    // The offset turns the part's indices back into those of the whole, 0 + 4 = 4 for a cut at 4.
    // The first part is added before it so that the lists start with the earliest records.
    added.add(second, cut);
    EXPECT_EQ(added.continued, whole.continued);
    EXPECT_EQ(added.overfull, whole.overfull);
    // Equal sizes are required before the loop indexes both lists.
    ASSERT_EQ(added.first_continued.size(), whole.first_continued.size());
    for (std::size_t k = 0; k < whole.first_continued.size(); ++k) {
      EXPECT_EQ(added.first_continued[k].index, whole.first_continued[k].index) << cut;
      EXPECT_EQ(added.first_continued[k].begin, whole.first_continued[k].begin) << cut;
    }
    ASSERT_EQ(added.first_overfull.size(), whole.first_overfull.size());
    for (std::size_t k = 0; k < whole.first_overfull.size(); ++k) {
      EXPECT_EQ(added.first_overfull[k].index, whole.first_overfull[k].index) << cut;
    }
    ASSERT_TRUE(added.first.has_value());
    // With a cut at 0 or 1 the first part is empty, so record 1 has to come from the second part
    // with its offset applied.
    EXPECT_EQ(added.first->index, 1u);
  }
  // Records 1, 4, 5 and 8 are continued, and 2, 4, 7 and 9 overfull; record 4 counts in both.
  EXPECT_EQ(whole.continued, 4u);
  EXPECT_EQ(whole.overfull, 4u);
  // The list of first records is limited to this length, while the counts above take in every
  // record.
  EXPECT_EQ(whole.first_continued.size(), irregular_records_listed);
}

}  // namespace
}  // namespace gmimp
