// Free-form statements over in-memory files: records, separators, null values, repeat
// counts, slashes, quoted and unquoted text, and the failures a statement ends in.
#include "textio/free_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "textio/endings.h"
#include "textio/number_token.h"

namespace gmimp {
namespace {

// The records of `bytes`, as the reader gets them from an input file.
RecordSource records_of(std::string_view bytes) {
  // Sets nothing but the bytes, so the read position starts at 0 and full_path stays unset; a test
  // that looks at the path in an outcome has to fill it in itself.
  RecordSource source;
  source.bytes = bytes;
  return source;
}

using namespace std::string_literals;

// The status of a statement that runs out of records. free_form_read turns it into failure number
// 24, while 59 and 64 go through with their own numbers, as the test of failure numbers below
// shows.
constexpr int eof = -1;

// The variables of a test statement, described by a pattern: R real, I integer, T text
// of 50, C text of 1. Each starts as a recognisable old value so that a kept item shows.
struct TestItems {
  // The items point into these containers, and emplace_back on a deque leaves earlier elements
  // where they are. With vectors, the second real could move the first and leave its item pointing
  // at freed memory. For the same reason a TestItems must not be copied: the copy's items would
  // still write into the original.
  std::deque<float> reals;
  std::deque<std::int32_t> integers;
  std::deque<Code> texts;
  std::deque<FixedText<1>> letters;
  std::vector<ReadItem> items;
  std::string pattern;

  explicit TestItems(std::string_view pattern_) : pattern(pattern_) {
    // Each letter adds one variable and one item, so items[k] belongs to pattern[k]. A letter
    // outside R, I, T and C adds no item, and the lengths would then differ;
    // reads_as_the_full_statement counts on them being equal.
    for (const char kind : pattern) {
      switch (kind) {
        case 'R':
          items.push_back(real_item(reals.emplace_back(-1.0f)));
          break;
        case 'I':
          items.push_back(integer_item(integers.emplace_back(-7)));
          break;
        case 'T':
          items.push_back(text_item(texts.emplace_back(Code::from("old"))));
          break;
        case 'C':
          items.push_back(text_item(letters.emplace_back(FixedText<1>::from("o"))));
          break;
      }
    }
  }

  // The items as one line: reals with nine significant digits, integers, texts without
  // their trailing blanks in brackets.
  std::string shown() const {
    std::string out;
    // The variables are stored by kind, so one counter per kind finds the next of each while the
    // pattern gives the order. For "RTR" the line takes reals[0], texts[0] and then reals[1].
    std::size_t r = 0, i = 0, t = 0, c = 0;
    for (const char kind : pattern) {
      if (!out.empty()) out += ' ';
      char number[32];
      switch (kind) {
        case 'R':
          // Nine significant digits are enough to tell any two different floats apart, so a result
          // that is off by one unit in the last place shows. That is also why 1.5e-3 appears as
          // 0.00150000001 in the expectations, while 6.5, which a float holds exactly, stays 6.5.
          std::snprintf(number, sizeof number, "%.9g", static_cast<double>(reals[r++]));
          out += number;
          break;
        case 'I':
          out += std::to_string(integers[i++]);
          break;
        case 'T':
          out += '[';
          out += texts[t++].trimmed();
          out += ']';
          break;
        case 'C':
          out += '[';
          out += letters[c++].trimmed();
          out += ']';
          break;
      }
    }
    return out;
  }
};

struct StatementCase {
  std::string input;
  const char* pattern;
  int status;
  // A null pointer leaves the items unchecked, for cases where the status alone matters.
  const char* filled;  // the items afterwards, as TestItems::shown gives them
};

void check_statements(const std::vector<StatementCase>& cases) {
  for (const StatementCase& c : cases) {
    // Every case gets its own source and its own old values, so nothing read by one case can show
    // up in the next. The input is in the message because a failed expectation does not stop the
    // loop.
    RecordSource file = records_of(c.input);
    TestItems items(c.pattern);
    const int status = free_form_read_status(file, items.items);
    EXPECT_EQ(status, c.status) << "input: " << c.input;
    if (c.filled != nullptr) {
      EXPECT_EQ(items.shown(), c.filled) << "input: " << c.input;
    }
  }
}

TEST(FreeFormStatement, ValuesAndSeparators) {
  // The less obvious rows are the number forms. An exponent may follow its sign with no letter
  // (1.5-3 is 0.0015) or come after D or q. An integer item takes a real form and cuts it toward
  // zero, 2.9 to 2 and -2.5 to -2, and 3e9, which is beyond 32 bits, gives the lowest integer with
  // status 0. Plain digits that are too large fail instead, see 2147483648 under Failures.
  check_statements({
      {"6.5  Mw of the scenario\n", "R", 0, "6.5"},
      {"6.5\n", "R", 0, "6.5"},
      {"6.5", "R", 0, "6.5"},
      {"6.5\r\r\r\n", "R", 0, "6.5"},
      {"\t6.5\tMw\n", "R", 0, "6.5"},
      {"1.0 200.0 50\n", "RRI", 0, "1 200 50"},
      {"1.0,200.0 ,  50\n", "RRI", 0, "1 200 50"},
      {"1.0\t,\t2\n", "RI", 0, "1 2"},
      {"1 2\n3\n", "RRR", 0, "1 2 3"},
      {"1\n\n   \n\t\n2 3\n", "RRR", 0, "1 2 3"},
      {"\n\n  \n7\n", "I", 0, "7"},
      {"1 2 3 4\n", "RR", 0, "1 2"},
      {"1.5-3 1.5D2 1.5q+2\n", "RRR", 0, "0.00150000001 150 150"},
      {"2.9 -2.5 3e9\n", "III", 0, "2 -2 -2147483648"},
      {"1.5)x\n", "R", 0, "1.5"},
      {"NAN(1) 2\n", "RR", 0, "nan 2"},
      {"-inf 2\n", "RR", 0, "-inf 2"},
  });
}

TEST(FreeFormStatement, NullValues) {
  // A null value leaves the old content, -1 or "old", and still counts as an item served. A comma
  // after a value closes that value and promises nothing more: in "1,2,\n" the third item is
  // looked for on the next record, and as there is none the statement ends in eof, not in a null
  // value.
  check_statements({
      {"1.0,,3.0\n", "RRR", 0, "1 -1 3"},
      {",2.0\n", "RR", 0, "-1 2"},
      {" , ,3\n", "RRR", 0, "-1 -1 3"},
      {",\n", "T", 0, "[old]"},
      // A line ending in a comma and a line beginning with one: a null between.
      {"1.0,\n,3.0\n", "RRR", 0, "1 -1 3"},
      {"1.0,\n\n  ,3.0\n", "RRR", 0, "1 -1 3"},
      // A comma that begins a line after a value is only a separator.
      {"1.0\n,3.0\n", "RR", 0, "1 3"},
      // Only the statement's first record gives a leading comma a null value.
      {"\n,3.0\n", "R", 0, "3"},
      {"1,2,\n", "RRR", eof, "1 2 -1"},
      {", 'x' ,\n", "TTT", eof, "[old] [x] [old]"},
  });
}

TEST(FreeFormStatement, RepeatCounts) {
  // The repeated token is converted afresh for each item: "2*7" gives a real 7 and then the text
  // "7", and "2*x" fills the text before it fails with 59 on the real. Repeats beyond the last
  // item are dropped (9*1 for two items), and a count too large for 64 bits still fills both. A
  // count needs bare digits: in "+2*3" and "1.5*2" the asterisk just ends the number, and what
  // follows it fails as the next value.
  check_statements({
      {"3*0.0 5\n", "RRRR", 0, "0 0 0 5"},
      {"2* 5\n", "RRR", 0, "-1 -1 5"},
      {"2*,5\n", "RRR", 0, "-1 -1 5"},
      {"2*\n5\n", "RRR", 0, "-1 -1 5"},
      {"1 2*\n", "RRR", 0, "1 -1 -1"},
      {"2*/ 5\n", "RRR", 0, "-1 -1 -1"},
      {"2*7\n", "RT", 0, "7 [7]"},
      {"2*'a b' c\n", "TTT", 0, "[a b] [a b] [c]"},
      {"2*T\n", "TT", 0, "[T] [T]"},
      {"2*x\n", "TR", 59, "[x] -1"},
      {"2*'x'\n", "TR", 64, "[x] -1"},
      {"9*1\n", "RR", 0, "1 1"},
      {"99999999999999999999*4\n", "RR", 0, "4 4"},
      {"12*", "R", 0, "-1"},
      {"0*5 6\n", "RR", 59, nullptr},
      {"*5\n", "R", 59, nullptr},
      {"2**\n", "R", 59, nullptr},
      {"1.5*2\n", "RR", 59, "1.5 -1"},
      {"*abc\n", "T", 0, "[*abc]"},
      {"+2*3\n", "R", 0, "2"},
  });
}

TEST(FreeFormStatement, Slash) {
  // A slash ends the statement with status 0, on whichever record it stands, and the items not yet
  // served keep their old values. It also ends a number or an unquoted text it touches, so "a/b"
  // gives just "a".
  check_statements({
      {"1 / 3\n", "RRR", 0, "1 -1 -1"},
      {"1/3\n", "RRR", 0, "1 -1 -1"},
      {"/\n", "R", 0, "-1"},
      {"a/b\n", "TT", 0, "[a] [old]"},
      {"1,/\n", "RR", 0, "1 -1"},
      {"1\n/\n", "RR", 0, "1 -1"},
  });
}

// Adds the outer apostrophes and does not double any inside, so the caller has to pass text whose
// own apostrophes are already in pairs.
std::string quoted(const std::string& text) {
  std::string out(1, '\'');
  out += text;
  out += '\'';
  return out;
}

TEST(FreeFormStatement, Text) {
  const std::string sixty(60, 'x');
  // 2049 characters is the longest text these cases accept; one character more ends in 59, whether
  // quoted or not. The limit concerns the text read, not the item: the C items below keep one
  // character of it.
  const std::string longest(2049, 'y');
  // 4098 apostrophes between the quotes are 2049 pairs, each standing for one apostrophe. The case
  // passes because the length is counted after the pairs are folded.
  const std::string longest_doubled = quoted(std::string(2 * 2049, '\''));
  const std::string sixty_kept = "[" + std::string(50, 'x') + "]";
  // 1000 characters on one record and 1050 on the next make 2050. Neither part is too long by
  // itself, so the failure shows that the limit holds for the text joined across records.
  const std::string across = quoted(longest.substr(0, 1000) + "\n" + longest.substr(0, 1050));
  // A quoted text left open at the end of a record goes on with the next one, with nothing put
  // between: "'ab\ncd'" is "abcd", and an empty record inside adds nothing. The s suffix on the
  // row with the NUL keeps the bytes after it in the input; a plain literal would be cut there
  // before the reader saw it.
  check_statements({
      {"I\n", "T", 0, "[I]"},
      {"'II'\n", "T", 0, "[II]"},
      {"' II '\n", "T", 0, "[ II]"},
      {"'it''s'\n", "T", 0, "[it's]"},
      {"\"say \"\"hi\"\"\"\n", "T", 0, "[say \"hi\"]"},
      {"'a\"b' \"c'd\"\n", "TT", 0, "[a\"b] [c'd]"},
      {"Rrup's (km). x\n", "TTT", 0, "[Rrup's] [(km).] [x]"},
      {"'ab\ncd' e\nf\n", "TT", 0, "[abcd] [e]"},
      {"'ab\r\n\r\ncd'\n", "T", 0, "[abcd]"},
      {"'ab'\n'cd'\n", "T", 0, "[ab]"},
      {"''\n", "T", 0, "[]"},
      {"a,b c\td/e\n", "TTTTT", 0, "[a] [b] [c] [d] [old]"},
      {"a\rb\n", "T", 0, "[a\rb]"},
      {"\xB5\xD8\xD5\xF0 \x80\xFF\n", "TT", 0, "[\xB5\xD8\xD5\xF0] [\x80\xFF]"},
      {"x\0y z\n"s, "T", 0, "[x]"},
      {"Mw\n", "C", 0, "[M]"},
      {sixty + "\n", "T", 0, sixty_kept.c_str()},
      {longest + "\n", "C", 0, "[y]"},
      {quoted(longest) + "\n", "C", 0, "[y]"},
      {longest_doubled + "\n", "C", 0, "[']"},
      {longest + "y\n", "C", 59, nullptr},
      {quoted(longest + "y") + "\n", "C", 59, nullptr},
      {across + "\n", "C", 59, nullptr},
  });
}

TEST(FreeFormStatement, Failures) {
  // Three endings are told apart. Status eof means no record was left, or the next one held just
  // the mark 0x1A. Status 59 means the token cannot be read at all, which includes a quote still
  // open when the file ends. Status 64 means a readable token that does not suit the item, such as
  // a quoted text for a real, or 3.5e38, which is above the largest float. Items served before the
  // failure keep their new values: "1.0 2.0 'x'" leaves 1, 2 and the old -1.
  check_statements({
      {"", "R", eof, "-1"},
      {"", "", eof, ""},
      {"\n", "R", eof, "-1"},
      {"\n\n\n", "T", eof, "[old]"},
      {"\x1A\n", "", eof, ""},
      {"\x1A\r\r\n", "R", eof, "-1"},
      {"\x1A", "T", eof, "[old]"},
      {"1\n\x1A\n2\n", "RR", eof, "1 -1"},
      {"Event type:\n", "R", 59, "-1"},
      {"\nEvent type:\n", "R", 59, "-1"},
      {"6.5Mw\n", "R", 59, "-1"},
      {"1.2.3\n", "R", 59, "-1"},
      {"1 2x 3\n", "RRR", 59, "1 -1 -1"},
      {"T\n", "R", 64, "-1"},
      {"'6.5'\n", "R", 64, "-1"},
      {"1.0 2.0 'x'\n", "RRR", 64, "1 2 -1"},
      {"2147483648\n", "I", 64, "-7"},
      {"1-3\n", "I", 64, "-7"},
      {"3.5e38\n", "R", 64, "-1"},
      {"'open\n", "T", 59, "[old]"},
      {"'open\n\x1A\nclosed'\n", "T", 59, "[old]"},
  });
}

// A sequence of statements on one file, each with its pattern and outcome.
struct Step {
  const char* pattern;
  int status;
  const char* filled;
};

void check_steps(const std::string& input, const std::vector<Step>& steps) {
  // One source serves all the steps, so each statement starts where the one before it left the
  // read position. The items are new for each step, and an old value in the result therefore means
  // that this statement did not fill it.
  RecordSource file = records_of(input);
  for (const Step& step : steps) {
    TestItems items(step.pattern);
    EXPECT_EQ(free_form_read_status(file, items.items), step.status)
        << "input: " << input << ", pattern " << step.pattern;
    EXPECT_EQ(items.shown(), step.filled) << "input: " << input;
  }
}

TEST(FreeFormStatement, EachStatementBeginsOnTheNextRecord) {
  // What the first statement leaves on its record, here "2 3", is skipped, and so is an unused
  // repeat: the third 1 of "3*1" does not reach the next statement.
  check_steps("1 2 3\n4\n", {{"R", 0, "1"}, {"R", 0, "4"}, {"R", eof, "-1"}});
  check_steps("3*1\n9\n", {{"RR", 0, "1 1"}, {"R", 0, "9"}});
  check_steps("'a\nb' 1\n2\n", {{"T", 0, "[ab]"}, {"R", 0, "2"}});
  // The rule applies to the last record a statement touched, not to its first. The third value
  // comes from "3 4", so the 4 is dropped and the next statement reads 5.
  check_steps("1 2\n3 4\n5\n", {{"RRR", 0, "1 2 3"}, {"R", 0, "5"}});
  check_steps("1 / 2\n3\n", {{"RR", 0, "1 -1"}, {"R", 0, "3"}});
}

TEST(FreeFormStatement, AStatementWithoutItemsConsumesExactlyOneRecord) {
  // With items a statement passes over blank records until it finds a value; without items a blank
  // record is the one it consumes. Two blank records therefore need two empty statements before
  // the 5.
  check_steps("\n5\n", {{"", 0, ""}, {"R", 0, "5"}});
  check_steps("caption 1 2\n5\n", {{"", 0, ""}, {"R", 0, "5"}});
  check_steps("\n\n5\n", {{"", 0, ""}, {"", 0, ""}, {"R", 0, "5"}});
  check_steps("a\n", {{"", 0, ""}, {"", eof, ""}});
  // The mark ends the file for the reader even though another record follows it: the second
  // statement gets eof and never reaches "b".
  check_steps("a\n\x1A\r\nb\n", {{"", 0, ""}, {"", eof, ""}});
}

TEST(FreeFormStatement, EndOfFileInquiryAndRewind) {
  RecordSource file = records_of("a\n\n");
  // Asking must not move the read position, since the reads after each inquiry still expect to
  // find their records. After rewind_input the same source starts again at "a", which the last
  // read here confirms.
  EXPECT_FALSE(at_end_of_file(file));
  ASSERT_EQ(free_form_read_status(file, {}), 0);
  EXPECT_FALSE(at_end_of_file(file)) << "a blank line remains";
  ASSERT_EQ(free_form_read_status(file, {}), 0);
  EXPECT_TRUE(at_end_of_file(file));
  rewind_input(file);
  EXPECT_FALSE(at_end_of_file(file));
  TestItems items("T");
  EXPECT_EQ(free_form_read_status(file, items.items), 0);
  EXPECT_EQ(items.shown(), "[a]");

  // The inquiry is narrower than the read. It is true with no bytes left or at a record of exactly
  // 0x1A, CR, LF. A mark followed by LF alone, by nothing, or by two CRs gives false here,
  // although a statement that reads such a record ends in eof.
  const struct {
    const char* bytes;
    bool at_end;
  } cases[] = {
      {"", true},        {"\x1A\r\n", true},    {"\x1A\r\nmore\n", true},
      {"\x1A\n", false}, {"\x1A", false},       {"\n", false},
      {" ", false},      {"\x1A\r\r\n", false},
  };
  for (const auto& c : cases) {
    RecordSource at = records_of(c.bytes);
    EXPECT_EQ(at_end_of_file(at), c.at_end) << "bytes: " << c.bytes;
  }
}

TEST(FreeFormStatement, FailuresEndTheRunWithTheirNumberAndTheFile) {
  const struct {
    const char* input;
    const char* pattern;
    int number;
  } cases[] = {
      {"", "", 24},       {"\n", "R", 24},   {"x\n", "R", 59},
      {"'x'\n", "I", 64}, {"'x\n", "T", 59}, {"1,\n", "RR", 24},
  };
  for (const auto& c : cases) {
    RecordSource file = records_of(c.input);
    // The outcome has to name the file by this path, so each source gets one before the read.
    file.full_path = "/w/input/Variables.ctl";
    TestItems items(c.pattern);
    const Outcome outcome = free_form_read(file, items.items);
    ASSERT_EQ(outcome.kind(), Outcome::Kind::failure) << c.input;
    EXPECT_EQ(outcome.failure_number(), c.number) << c.input;
    EXPECT_EQ(outcome.unit(), input_unit);
    EXPECT_EQ(outcome.full_path(), "/w/input/Variables.ctl");
  }
  RecordSource file = records_of("1\n");
  TestItems items("R");
  // The counterpart to the failures: a statement with status 0 must give an outcome that lets the
  // run continue.
  EXPECT_TRUE(free_form_read(file, items.items).goes_on());
}

// Where a statement found its values: the first, how many its record gave, how many in
// all, and the rest of the record of the last, with what a repeat count had left.
TEST(FreeFormStatement, ShapeSaysWhereTheValuesStood) {
  constexpr std::size_t none = StatementShape::none;
  const struct {
    std::string input;
    const char* pattern;
    int status;
    // Offsets count bytes from the start of the input, not of the record. In the second row one
    // byte for the empty record and three for the record of blanks put 6.5 at 4.
    std::size_t first_value;
    // Counts the values on the record where the first value stood, null values and served repeats
    // included. For ",\n5\n" it is 1 of 2, because the leading comma already served an item.
    std::size_t in_first_record;
    std::size_t values;
    const char* rest;
    // What a repeat count still had when the items ran out: "3*II" for one text leaves 2.
    std::uint64_t repeats_left;
    bool slash;
  } cases[] = {
      {"6.5\n", "R", 0, 0, 1, 1, "", 0, false},
      {"\n  \n6.5  remark 1\r\n", "R", 0, 4, 1, 1, "  remark 1", 0, false},
      {"1 2\n3 4\n", "RRR", 0, 0, 2, 3, " 4", 0, false},
      {"3*II III\n", "T", 0, 0, 1, 1, " III", 2, false},
      {"1,,3\n", "RRR", 0, 0, 3, 3, "", 0, false},
      {",\n5\n", "RR", 0, 0, 1, 2, "", 0, false},
      {"1 / 2\n3\n", "RR", 0, 0, 1, 1, "/ 2", 0, true},
      {"'a\nb' c\n", "TT", 0, 0, 1, 2, "", 0, false},
      {"1\nx\n", "RR", 59, 0, 1, 1, "x", 0, false},
      {"1 2\n", "RRR", -1, 0, 2, 2, "", 0, false},
      {"", "R", -1, none, 0, 0, "", 0, false},
  };
  for (const auto& c : cases) {
    RecordSource file = records_of(c.input);
    TestItems items(c.pattern);
    // One slot per item, which the statement fills through value_starts. A statement that stops
    // early fills just the first `values` slots, so the checks below look no further than that.
    std::vector<std::size_t> starts(items.items.size());
    StatementShape shape{.value_starts = starts};
    EXPECT_EQ(free_form_read_status(file, items.items, nullptr, &shape), c.status) << c.input;
    EXPECT_EQ(shape.first_value, c.first_value) << c.input;
    EXPECT_EQ(shape.values_in_first_record, c.in_first_record) << c.input;
    EXPECT_EQ(shape.values, c.values) << c.input;
    // Where the rest of the record begins and ends is compared for completed statements only; in
    // the rows with another status the last three columns are not looked at.
    if (c.status == 0) {
      EXPECT_EQ(c.input.substr(shape.rest, shape.rest_end - shape.rest), c.rest) << c.input;
      EXPECT_EQ(shape.repeats_left, c.repeats_left) << c.input;
      EXPECT_EQ(shape.slash, c.slash) << c.input;
    }
    // With no value there is no start to compare, and c.values - 1 would wrap round to a huge
    // index.
    if (c.values > 0) {
      EXPECT_EQ(starts.front(), c.first_value) << c.input;
      EXPECT_EQ(shape.last_value, starts[c.values - 1]) << c.input;
    }
  }
  // Each item's value, by where it begins: a repeat's values at its count, a null value at
  // its comma.
  RecordSource file = records_of("1 2*5\n,, 7\n");
  TestItems items("RRRRR");
  std::vector<std::size_t> starts(items.items.size());
  StatementShape shape{.value_starts = starts};
  ASSERT_EQ(free_form_read_status(file, items.items, nullptr, &shape), 0);
  // Traced by bytes: 1 stands at 0 and "2*5" at 2, which is given twice, once for each repeat. The
  // comma at 6 opens a line after a value and so merely separates, the one at 7 is the null value,
  // and 7 stands at 9. The first record served three items, one for the 1 and two for the repeat.
  EXPECT_EQ(starts, (std::vector<std::size_t>{0, 2, 2, 7, 9}));
  EXPECT_EQ(shape.values_in_first_record, 3u);
}

// A read that failed on a later line than the one where it found its first value says
// where it began, and what that line held; one that failed on its first line does not.
TEST(FreeFormStatement, ANoteNamesTheLineWhereAReadThatFailedLaterBegan) {
  // One name per item of the pattern "RRI" below, in the same order, so that a note can name the
  // item whose value was missing or wrong. Where no value was found at all, as in the last case,
  // the note names the record alone.
  static constexpr std::string_view names[] = {"Rrup_min", "Rrup_max", "No.dis1"};
  const struct {
    std::string input;
    const char* note;
  } cases[] = {
      {"1\nNumber of sites\n",
       "F, line 2: \"Number\" is not a real number (record 15: Rrup_max); the read of record 15"
       " began on line 1, which holds 1 value where it takes 3"},
      {"\n1 2\n",
       "F ends after line 2; expected record 15: No.dis1; the read of record 15 began on line 2,"
       " which holds 2 values where it takes 3"},
      {"1 2\n\x1A\n",
       "F ends at line 2, which holds only the end-of-file mark 0x1A; expected record 15:"
       " No.dis1; the read of record 15 began on line 1, which holds 2 values where it takes 3"},
      {"1 x\n", "F, line 1: \"x\" is not a real number (record 15: Rrup_max)"},
      {"\n", "F ends after line 1; expected record 15"},
  };
  for (const auto& c : cases) {
    RecordSource file = records_of(c.input);
    file.full_path = "F";
    TestItems items("RRI");
    const Outcome outcome =
        free_form_read(file, items.items, {.record = "record 15", .items = names});
    ASSERT_EQ(outcome.kind(), Outcome::Kind::failure) << c.input;
    EXPECT_EQ(outcome.note(), c.note) << c.input;
  }
}

// The shorter road of plain records against the full statement. For `pattern`'s items,
// read_plain_words either refuses (and leaves the read position), or gives words whose
// conversions fill the items exactly as free_form_read_status fills them, with its
// status, its read position and, on a conversion that fails, its failure. Returns
// whether the shorter road took the record.
bool reads_as_the_full_statement(const std::string& input, std::string_view pattern) {
  // Each road gets its own source and its own items, so the position and the values of one cannot
  // influence the other.
  RecordSource full = records_of(input);
  TestItems expected(pattern);
  const int status = free_form_read_status(full, expected.items);

  RecordSource plain = records_of(input);
  std::vector<std::string_view> words(pattern.size());
  if (!read_plain_words(plain, words)) {
    // A refusal has to leave the position untouched, because the full statement is then to read
    // the same record from its beginning.
    EXPECT_EQ(plain.read_position, 0u) << "input: " << input;
    return false;
  }
  TestItems filled(pattern);
  int converted = 0;
  // Stops at the first word that does not convert, so the later items keep their old values, just
  // as the full statement leaves them. For "1 2x 3" both sides show 1 -1 -1.
  for (std::size_t k = 0; k < words.size() && converted == 0; ++k) {
    const ReadItem& item = filled.items[k];
    switch (item.kind) {
      case ReadItem::Kind::real: {
        const RealReading reading = read_real_token(words[k]);
        converted = reading.status;
        if (converted == 0) *static_cast<float*>(item.target) = reading.value;
        break;
      }
      case ReadItem::Kind::integer: {
        const IntegerReading reading = read_integer_token(words[k]);
        converted = reading.status;
        if (converted == 0) *static_cast<std::int32_t*>(item.target) = reading.value;
        break;
      }
      case ReadItem::Kind::text: {
        // A text item has a fixed width: a longer word is cut to it and a shorter one is filled up
        // with blanks. "SS" in a text of 50 is two characters and 48 blanks; without the blanks
        // the "d" of "old" would remain.
        const std::string_view kept = words[k].substr(0, item.text_length);
        char* text = static_cast<char*>(item.target);
        std::fill_n(std::copy(kept.begin(), kept.end(), text), item.text_length - kept.size(), ' ');
        break;
      }
    }
  }
  EXPECT_EQ(converted, status) << "input: " << input << ", pattern " << pattern;
  EXPECT_EQ(filled.shown(), expected.shown()) << "input: " << input << ", pattern " << pattern;
  // The positions are compared after success only. The shorter road had settled its position
  // before the first conversion was tried, whereas the full statement meets a bad word while it is
  // still reading.
  if (status == 0) {
    EXPECT_EQ(plain.read_position, full.read_position) << "input: " << input;
  }
  // Reports that the record was taken, not that the two readings agreed; a difference has already
  // been recorded by the expectations above.
  return true;
}

TEST(PlainRecords, GiveTheRestOfTheRecordAfterTheirWords) {
  for (const auto& [input, rest] :
       {std::pair{"1 2 3\n", ""}, std::pair{"1 2 3  remark 4\r\n", "  remark 4"},
        std::pair{"1\t2 3\t\n", "\t"}}) {
    RecordSource file = records_of(input);
    std::vector<std::string_view> words(3);
    std::string_view after;
    ASSERT_TRUE(read_plain_words(file, words, &after)) << input;
    // The rest begins directly after the last word and stops before the line ending, so blanks and
    // a tab in front of it stay and the CR of "\r\n" does not appear.
    EXPECT_EQ(after, rest) << input;
  }
}

TEST(PlainRecords, ReadAsTheFullStatementReadsThem) {
  // All of these must be taken. Quotes, slashes and asterisks are allowed once the last wanted
  // word is complete, as in the second row's remark, and 0x1A is allowed inside a word. The
  // "NAN(1" row leaves out the closing parenthesis because a word with one is refused, as the next
  // test shows.
  const struct {
    std::string input;
    const char* pattern;
  } cases[] = {
      {"6.5 SS M II 25.0\n", "RTTTR"},
      {"  6.5\tSS \t M   II\t25.0  remark, 'with' / anything *\n", "RTTTR"},
      {"6.5 SS M II 25.0\r\r\n7 TF A I 3\n", "RTTTR"},
      {"6.5 SS M II 25.0", "RTTTR"},
      {"1.5-3 1.5D2 1.5q+2 -inf NAN(1\n", "RRRRR"},
      {"2.9 -2.5 3e9 10\n", "IIII"},
      {"Rrup (km. \xB5\xD8 x\x1Ay\n", "TTTT"},
      {std::string(60, 'x') + " " + std::string(2049, 'y') + "\n", "TC"},
      {"caption 1 2\n5\n", ""},
      // Words that do not convert: the statement fails there, as the full one does.
      {"6.5Mw SS\n", "RT"},
      {"1 2x 3\n", "RRR"},
      {"T 2\n", "RR"},
      {"2147483648\n", "I"},
      {"1-3\n", "I"},
      {"3.5e38\n", "R"},
      {"INFINITE\n", "R"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(reads_as_the_full_statement(c.input, c.pattern)) << "input: " << c.input;
  }
}

// Each byte or shape that the full statement decides on by itself, on a record that is
// plain without it: the shorter road leaves all of them to it.
TEST(PlainRecords, LeaveEveryRecordTheFullStatementDecidesOn) {
  const struct {
    const char* what;
    std::string input;
    const char* pattern;
  } cases[] = {
      {"a comma between values", "6.5,SS M II 25\n", "RTTTR"},
      {"a comma after a value", "6.5 SS, M II 25\n", "RTTTR"},
      {"a null value", "6.5 , M II 25\n", "RTTTR"},
      {"a leading comma", ",6.5 SS M II 25\n", "RTTTR"},
      {"a comma ending the last value", "6.5 SS M II 25,0\n", "RTTTR"},
      {"a slash", "6.5 SS / M II 25\n", "RTTTR"},
      {"a slash in a text", "6.5 S/S M II 25\n", "RTTTR"},
      {"a quoted text", "6.5 'SS' M II 25\n", "RTTTR"},
      {"a quote in a text", "6.5 Rrup's M II 25\n", "RTTTR"},
      {"a double quote", "6.5 \"SS\" M II 25\n", "RTTTR"},
      {"a repeat count", "2*6.5 SS M II\n", "RRTTR"},
      {"a null repeat", "2* SS M II 25\n", "RRTTR"},
      {"an asterisk in a text", "6.5 S*S M II 25\n", "RTTTR"},
      {"a closing parenthesis", "6.5 SS M II 25)\n", "RTTTR"},
      {"a NUL in a text", "6.5 S\0S M II 25\n"s, "RTTTR"},
      {"a carriage return inside", "6.5 SS\rM II 25\n", "RTTTR"},
      {"a carriage return before a value", "6.5 \rSS M II 25\n", "RTTTR"},
      {"a carriage return after the last value", "6.5 SS M II 25\r \n", "RTTTR"},
      {"values on the next record", "6.5 SS M II\n25\n", "RTTTR"},
      {"a blank record first", "\n6.5 SS M II 25\n", "RTTTR"},
      {"a record of blanks first", " \t \n6.5 SS M II 25\n", "RTTTR"},
      {"no record", "", "R"},
      {"no record, no items", "", ""},
      {"the end-of-file mark", "\x1A\r\n6.5\n", "R"},
      {"the end-of-file mark, no items", "\x1A\n", ""},
      {"a text too long", std::string(2050, 'y') + "\n", "C"},
  };
  // EXPECT_FALSE alone would pass for a refusal that had moved the position; the helper checks
  // that as well.
  for (const auto& c : cases) {
    EXPECT_FALSE(reads_as_the_full_statement(c.input, c.pattern)) << c.what;
  }
}

// Many records made of words, numbers, quoted texts, commas, slashes, repeat counts and
// odd bytes, with every kind of separator: the shorter road takes some and leaves others,
// and each it takes reads as the full statement reads it.
TEST(PlainRecords, GeneratedRecordsReadAsTheFullStatementReadsThem) {
  // The lengths 2049 and 2050 stand on either side of the limit for a text, and several other
  // pieces are numbers or texts depending on the item they meet.
  const std::vector<std::string> pieces = {"6.5",
                                           "-2",
                                           "+7",
                                           ".5",
                                           "1e3",
                                           "1.5-3",
                                           "1.5D2",
                                           "INF",
                                           "-nan",
                                           "NAN(1)",
                                           "7.9",
                                           "2147483648",
                                           "3e9",
                                           "1.2.3",
                                           "6.5Mw",
                                           "+",
                                           "SS",
                                           "II",
                                           "M",
                                           "TF",
                                           "x",
                                           "Rrup's",
                                           "T",
                                           "f",
                                           "2*",
                                           "3*1",
                                           "*x",
                                           "'a b'",
                                           "'it''s'",
                                           "\"q\"",
                                           "/",
                                           "a/b",
                                           "1)",
                                           "x\0y"s,
                                           "\x1A",
                                           "\xB5\xD8",
                                           "a\rb",
                                           std::string(60, 'w'),
                                           std::string(2049, 'y'),
                                           std::string(2050, 'z')};
  const std::vector<std::string> gaps = {" ",  "   ", "\t",   " \t ", ",",      " , ",
                                         ",,", "\n",  "\r\n", "\n\n", "\r\r\n", " \r "};
  const std::vector<std::string_view> patterns = {"RTTTR", "R", "RRI", "TTT", "IT", "C", ""};
  // The fixed seed makes a failing run repeatable. The generator's own numbers are the same
  // everywhere, but the standard leaves the method of uniform_int_distribution open, so another
  // library may build other records.
  std::mt19937 random(20261224);
  // Returns a reference into the list to avoid copying the long pieces. The list must not be
  // empty, or size() - 1 would wrap.
  const auto pick = [&random](const auto& from) -> const auto& {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  int taken = 0;
  int left = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string input = random() % 4 == 0 ? pick(gaps) : "";
    const int count = std::uniform_int_distribution<int>(0, 7)(random);
    for (int k = 0; k < count; ++k) {
      // Two joins in three are a single blank. With a random gap at each join, commas and line
      // ends would make few records plain, and the shorter road would hardly be exercised.
      if (k > 0) input += random() % 3 == 0 ? pick(gaps) : " ";
      input += pick(pieces);
    }
    input += random() % 2 == 0 ? "\n" : "\r\n";
    input += "1 2 3 4 5\n";  // for a statement that reads on
    (reads_as_the_full_statement(input, pick(patterns)) ? taken : left) += 1;
  }
  // Without these bounds the test could pass while comparing nothing, for instance if
  // read_plain_words refused every record. Each road must account for more than a tenth of the
  // 20000.
  EXPECT_GT(taken, 2000);
  EXPECT_GT(left, 2000);
}

}  // namespace
}  // namespace gmimp
