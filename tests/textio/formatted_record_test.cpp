/*
 * Checks how a list of editors and a list of values become one line of output. Most tests go
 * through a helper that edits into a fresh record and returns its line; the last edits into a
 * fixed-length text instead. Editors give width, digits and a repeat count, and values are taken
 * in order by the editors that need one.
 */
#include "textio/formatted_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gmimp {
namespace {

std::string edited_line(std::span<const field_editor> editors, std::span<const edit_value> values) {
  formatted_record record;
  edit_record(record, editors, values);
  // The record is local to this function, so its characters are copied into a string that outlives
  // it.
  return std::string(record_line(record));
}

TEST(FormattedRecord, SeventyExponentFieldsAreOneLineOf1050Characters) {
  const field_editor editors[] = {exponent_editor(15, 7, 70)};
  std::vector<edit_value> values;
  // Values run 1.5, 3.0 and so on up to 70 * 1.5 = 105, so the first two fields and the last one
  // are all different.
  for (int i = 0; i < 70; ++i) values.emplace_back(static_cast<float>(i + 1) * 1.5f);
  const std::string line = edited_line(editors, values);

  // This has to be an ASSERT: on a line shorter than 1035 characters the substr below would throw.
  ASSERT_EQ(line.size(), 1050u);
  EXPECT_EQ(line.substr(0, 30), "  0.1500000E+01  0.3000000E+01");
  EXPECT_EQ(line.substr(1035, 15), "  0.1050000E+03");  // the last field, no blank after it
}

TEST(FormattedRecord, LaysOutTheSpecificSitesRecords) {
  const Code ss = Code::from("SS");
  const Code ii = Code::from("II");
  // The skip takes no value and the repeated exponent editor takes two, so these six editors use
  // six values.
  const field_editor data[] = {fixed_editor(6, 2), skip_right_editor(1), text_editor(6),
                               text_editor(10),    fixed_editor(12, 5),  exponent_editor(15, 7, 2)};
  const edit_value site[] = {6.5f, ss.view(), ii.view(), 25.0f, 0.2345678f, 12.34567f};
  EXPECT_EQ(edited_line(data, site),
            "  6.50 SS    II            25.00000  0.2345678E+00  0.1234567E+02");

  const Code ima = Code::from("IMA");
  const Code imb = Code::from("IMB");
  const field_editor header[] = {text_editor(6, 2), text_editor(10), text_editor(12),
                                 text_editor(15, 2)};
  // The codes' views carry their trailing blanks and so appear at the left of their 15 columns.
  // The plain literals are right-justified, and "Rrup " keeps its own blank at the end.
  const edit_value names[] = {"Mw", "TOF", "siteclass", "Rrup ", ima.view(), imb.view()};
  EXPECT_EQ(edited_line(header, names),
            "    Mw   TOF siteclass       Rrup IMA            IMB            ");
}

TEST(FormattedRecord, EditListEdgeCases) {
  // A skip becomes blanks once a later field is written, so a trailing one leaves no trace. A
  // value of the wrong kind fills its own field with asterisks, is used up, and editing goes on: 4
  // + 3 columns give seven.
  const struct {
    const char* what;
    std::vector<field_editor> editors;
    std::vector<edit_value> values;
    const char* line;
  } cases[] = {
      {"skips between fields stay blank",
       {text_editor(2), skip_right_editor(3), text_editor(2)},
       {"ab", "cd"},
       "ab   cd"},
      {"a trailing skip writes nothing", {text_editor(3), skip_right_editor(5)}, {"abc"}, "abc"},
      {"a leading skip", {skip_right_editor(2), fixed_editor(3, 1)}, {6.5f}, "  6.5"},
      {"a repeat count below 1 counts as 1",
       {fixed_editor(4, 1, 0), text_editor(1)},
       {6.5f, "x"},
       " 6.5x"},
      {"editing stops where the values run out",
       {fixed_editor(4, 1, 3), text_editor(2)},
       {1.0f, 2.0f},
       " 1.0 2.0"},
      {"a value of the wrong kind shows as asterisks",
       {fixed_editor(4, 1), text_editor(3)},
       {"abc", 1.0f},
       "*******"},
      {"no editors, no characters", {}, {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(edited_line(c.editors, c.values), c.line) << c.what;
}

TEST(FormattedRecord, EditsIntoAFixedLengthText) {
  const field_editor f31[] = {fixed_editor(3, 1)};
  const struct {
    float mw;
    const char* text;
  } cases[] = {{6.5f, "6.5"}, {6.45f, "6.4"}, {6.25f, "6.2"}, {7.0f, "7.0"}};
  for (const auto& c : cases) {
    // Old content shows that the whole text is replaced: 3 characters are edited and the other 47
    // become blanks.
    FixedText<50> text = FixedText<50>::from("left over from before");
    const edit_value mw[] = {c.mw};
    edit_to_text(text, f31, mw);
    EXPECT_EQ(text.view(), std::string(c.text) + std::string(47, ' ')) << c.mw;
  }

  // A record longer than the text is cut at its end.
  FixedText<4> short_text;
  const field_editor two[] = {text_editor(3, 2)};
  const edit_value texts[] = {"abc", "def"};
  edit_to_text(short_text, two, texts);
  EXPECT_EQ(short_text.view(), "abcd");
}

}  // namespace
}  // namespace gmimp
