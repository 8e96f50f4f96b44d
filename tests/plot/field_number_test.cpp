// Reading the numeric fields of result files: every form the field editors write.
#include "plot/field_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gmimp::plot {
namespace {

struct Case {
  const char* field;
  double value;  // expected, compared to 1e-6 relative
};

TEST(FieldNumber, ReadsEveryFormTheEditorsWrite) {
  const Case cases[] = {
      {"  0.1234567E+02", 12.34567},
      {" -0.2500000E+01", -2.5},
      {"  0.0000000E+00", 0.0},
      {"  0.1234560E-03", 0.000123456},
      {"  0.1234568E+08", 12345680.0},
      {"  0.1000000E-37", 1e-38},
      {"  0.3402823E+39", 3.402823e38},
      {"  6.50", 6.5},
      {"-12.35", -12.35},
      {"   150.00000", 150.0},
      {" 99999.99219", 99999.99219},
      {"12", 12.0},
      {".5", 0.5},
      {"5.", 5.0},
  };
  for (const Case& c : cases) {
    const FieldNumber n = parse_field_number(c.field);
    ASSERT_TRUE(n.ok) << c.field;
    const auto expected = static_cast<float>(c.value);
    EXPECT_NEAR(n.value, expected, std::abs(expected) * 1e-6) << c.field;
  }
}

TEST(FieldNumber, ThreeDigitExponentWithoutItsLetter) {
  // Beyond binary32 either way: the value saturates, the field still is a number.
  EXPECT_EQ(parse_field_number("  0.1234567+100").value, std::numeric_limits<float>::infinity());
  EXPECT_EQ(parse_field_number("  0.1234567-100").value, 0.0f);
  EXPECT_EQ(parse_field_number(" -0.1234567+100").value, -std::numeric_limits<float>::infinity());
  EXPECT_NEAR(parse_field_number("  0.1234567+03").value, 123.4567f, 1e-4f);
}

TEST(FieldNumber, InfinityNanAndAsterisks) {
  EXPECT_EQ(parse_field_number("       Infinity").value, std::numeric_limits<float>::infinity());
  EXPECT_EQ(parse_field_number("      -Infinity").value, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(parse_field_number("   Inf").value, std::numeric_limits<float>::infinity());
  EXPECT_EQ(parse_field_number("  -Inf").value, -std::numeric_limits<float>::infinity());
  for (const char* field : {"            NaN", "***************", "******", "*"}) {
    const FieldNumber n = parse_field_number(field);
    EXPECT_TRUE(n.ok) << field;
    EXPECT_TRUE(std::isnan(n.value)) << field;
  }
}

TEST(FieldNumber, ExponentFormReadsLikeTheGeneralForm) {
  // Nearly every field is read by the fixed-position reader; it must agree with the
  // general one and refuse any byte that is not a digit in a digit's place.
  for (const char* field :
       {"  0.1234567E+02", " -0.9999999E-38", "  0.0000000E+00", "  0.1000000E+39",
        "  0.5000001E-45", "  0.9876543E+99", " -0.1000000E-99"}) {
    float fast = 0;
    ASSERT_TRUE(read_exponent_form(field, fast)) << field;
    std::string general = field;
    general[11] = 'e';  // the general reader only
    EXPECT_FLOAT_EQ(fast, parse_field_number(general).value) << field;
  }
  const std::string good = "  0.1234567E+02";
  for (const int at : {4, 5, 6, 7, 8, 9, 10, 13, 14}) {
    for (const char bad : {'/', ':', ' ', 'x', '\xB0', '\x80', '\0'}) {
      std::string field = good;
      field[at] = bad;
      float value = -1;
      EXPECT_FALSE(read_exponent_form(field, value)) << at << " " << static_cast<int>(bad);
      EXPECT_EQ(value, -1);
      // A blank in the last place leaves "0.1234567E+0", which the general reader takes.
      if (bad != ' ' || at != 14) {
        EXPECT_FALSE(parse_field_number(field).ok) << at << " " << static_cast<int>(bad);
      }
    }
  }
}

TEST(FieldNumber, RejectsWhatNoEditorWrites) {
  for (const char* field :
       {"", "               ", "  0.12 4567E+02", "  0.1234567E+", "  0.1234567X+02", "abc",
        "  --0.1E+01", "  0.1E+02junk", "1,5", "  .E+02", "  0.1**", "+"}) {
    EXPECT_FALSE(parse_field_number(field).ok) << '"' << field << '"';
  }
}

}  // namespace
}  // namespace gmimp::plot
