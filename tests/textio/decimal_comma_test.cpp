#include "textio/decimal_comma.h"

#include <gtest/gtest.h>

namespace gmimp {
namespace {

TEST(DecimalComma, ValuesAreCountedAsAStatementTakesThem) {
  const struct {
    const char* record;
    std::size_t values;
  } cases[] = {
      {"", 0},        {"6.5  Mw of the scenario", 5}, {"6,2", 2},       {"1.0, 100.0 ,3", 3},
      {",5", 2},       // a leading comma is a null value
      {"1,,3", 3},     // and so is a comma after a comma
      {"3*0.0 1", 4},  // a repeat count stands for its values
      {"2* 7", 3},    {"'a, b' \"c\"\"d\" e", 3},     {"1 2 / 3 4", 2},  // a slash ends the
                                                                         // statement
      {"\t7\r", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(count_values(c.record), c.values) << c.record;
}

TEST(DecimalComma, ANumberDirectlyFollowedByACommaAndADigit) {
  const struct {
    const char* record;
    std::size_t values;
    const char* number;
  } cases[] = {
      {"6,2", 1, "6,2"},
      {"1.0 150,5 50", 3, "150,5"},
      {"-0,5", 1, "-0,5"},
      {"1.5,3", 2, ""},                    // a number with a point is not one
      {"SA0,1", 1, ""},                    // nor a word that ends in digits
      {"6, 2", 1, ""},                     // nor a comma followed by a blank
      {"6.5 Mw, from 4,0 to 7,8", 1, ""},  // in a remark after the value
      {"6.5 4,0", 2, "4,0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decimal_comma_number(c.record, c.values), c.number) << c.record;
  }
}

TEST(DecimalComma, LinesWithSuchANumberAndAWrongCountAreFound) {
  const std::string bytes =
      "caption\n"
      "6,2\n"    // 2 values where 1 is read
      "1,5,7\n"  // 3 values: commas as separators
      "skipped 3,5 text\n"
      "  8,1\r\n"
      "4,4\n";
  const DecimalCommaLines found = suspected_decimal_commas(bytes, 0, bytes.size(), 3, 2);
  ASSERT_EQ(found.listed.size(), 2u);
  EXPECT_EQ(found.count, 4u);
  EXPECT_EQ(found.listed[0].line, 2);
  EXPECT_EQ(found.listed[0].token, "6,2");
  EXPECT_EQ(found.listed[0].values, 2u);
  EXPECT_EQ(found.listed[1].line, 4);
  EXPECT_EQ(found.listed[1].token, "3,5");
  // Within a part of the bytes only, with line numbers of the whole file.
  const DecimalCommaLines part = suspected_decimal_commas(bytes, 35, 42, 1, 5);
  ASSERT_EQ(part.listed.size(), 1u);
  EXPECT_EQ(part.listed[0].line, 5);
  EXPECT_EQ(part.listed[0].token, "8,1");
}

}  // namespace
}  // namespace gmimp
