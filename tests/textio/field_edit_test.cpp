/*
 * Pins down, character by character, how floats and texts are edited into fields of a given width.
 * The one-letter helpers run an editing function inside a guarded buffer and return the field as a
 * string. Tables of hand-chosen values then fix the rules for rounding, width, zeros, infinities
 * and NaN, and two seeded random runs compare the number fields with a separate reference
 * implementation. A changed rule therefore has to be changed both in a table here and in that
 * reference.
 */
#include "textio/field_edit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "../../tools/field_reference.h"

namespace gmimp {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Edits into the middle of a guarded buffer, so that a byte written outside the w
// columns shows up as a broken guard.
template <class Edit>
std::string edited(int w, Edit edit) {
  // Eight guard bytes stand on each side of the w columns. The columns start as '#' too, so a
  // column the edit leaves unwritten comes back as '#' and fails the comparison with the expected
  // field.
  std::string buffer(static_cast<std::size_t>(w) + 16, '#');
  edit(buffer.data() + 8);
  EXPECT_EQ(buffer.substr(0, 8), "########") << "wrote before the field";
  EXPECT_EQ(buffer.substr(static_cast<std::size_t>(w) + 8), "########") << "wrote past the field";
  return buffer.substr(8, static_cast<std::size_t>(w));
}

std::string F(float x, int w, int d) {
  return edited(w, [&](char* out) { fixed_field(out, w, d, x); });
}
std::string E(float x, int w, int d) {
  return edited(w, [&](char* out) { exponent_field(out, w, d, x); });
}
std::string A(std::string_view text, int w) {
  return edited(w, [&](char* out) { text_field(out, w, text); });
}

// Reaches values that are awkward to write as literals: subnormals, the signalling NaN and
// arbitrary random patterns.
float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// One number with its field width w, its digits after the point d, and the exact w characters
// expected.
struct numeric_case {
  float x;
  int w;
  int d;
  const char* field;
};

// Values written as float literals are the numbers a reader of that text delivers.
TEST(FixedField, EditsAndRounds) {
  // Rounding works on the exact binary value, not on the literal as typed, so 6.35f goes down and
  // 6.55f goes up. Whether the field fits is decided after rounding: 9.96 with d = 1 becomes 10.0,
  // which fills w = 4 and gives asterisks at w = 3. One column short, a zero before the point is
  // dropped, but with d = 0 it is the only digit and must stay.
  const numeric_case cases[] = {
      {6.5f, 3, 1, "6.5"},
      {6.25f, 3, 1, "6.2"},  // tie, to even
      {6.75f, 3, 1, "6.8"},  // tie, to even
      {6.35f, 3, 1, "6.3"},  // 6.349999904...
      {6.45f, 3, 1, "6.4"},  // 6.449999809...
      {6.55f, 3, 1, "6.6"},  // 6.550000190...
      {7.8f, 3, 1, "7.8"},
      {7.0f, 3, 1, "7.0"},
      {6.5f, 6, 2, "  6.50"},
      {-12.345f, 6, 2, "-12.35"},  // -12.3450002...
      {0.125f, 6, 2, "  0.12"},    // tie, to even
      {0.375f, 6, 2, "  0.38"},    // tie, to even
      {999.994f, 6, 2, "999.99"},
      {999.996f, 6, 2, "******"},  // carries into a fourth integer digit
      {99.996f, 6, 2, "100.00"},
      {9.96f, 4, 1, "10.0"},
      {9.96f, 3, 1, "***"},
      {1234.5f, 6, 2, "******"},
      {-100.0f, 6, 2, "******"},
      {-99.99f, 6, 2, "-99.99"},
      {150.0f, 12, 5, "   150.00000"},
      {99999.99f, 12, 5, " 99999.99219"},
      {1234567.0f, 12, 5, "************"},
      {999999.94f, 12, 5, "999999.93750"},
      {-99999.99f, 12, 5, "-99999.99219"},
      {25.0f, 12, 5, "    25.00000"},
      {0.5f, 3, 2, ".50"},  // no room for the 0
      {0.5f, 4, 2, "0.50"},
      {0.5f, 2, 2, "**"},
      {2.5f, 3, 0, " 2."},  // tie, to even
      {3.5f, 3, 0, " 4."},
      {0.4f, 2, 0, "0."},  // with d = 0 the zero is needed
      {0.4f, 1, 0, "*"},
      {-0.4f, 3, 0, "-0."},
      {3.0e38f, 3, 1, "***"},
      {1.0e-30f, 6, 2, "  0.00"},
      {from_bits(1), 6, 2, "  0.00"},  // smallest subnormal
  };
  for (const auto& c : cases) {
    EXPECT_EQ(F(c.x, c.w, c.d), c.field) << "F" << c.w << "." << c.d << " of " << c.x;
  }
}

TEST(ExponentField, EditsAndRounds) {
  // The digits follow "0." and a carry raises the exponent: 9.96 with d = 2 is 0.996E+01, rounds
  // to 1.00 and is shown as 0.10E+02. The narrowest unsigned field is d + 5 columns, for the
  // point, the digits and a four-character exponent. With d = 7 that is 12, a minus makes it 13,
  // and 11 gives asterisks.
  const numeric_case cases[] = {
      {1234.5f, 15, 7, "  0.1234500E+04"},
      {-2.5f, 15, 7, " -0.2500000E+01"},
      {0.1f, 15, 7, "  0.1000000E+00"},
      {0.000123456f, 15, 7, "  0.1234560E-03"},
      {12345675.0f, 15, 7, "  0.1234568E+08"},  // tie, to even
      {12345665.0f, 15, 7, "  0.1234566E+08"},  // tie, to even
      {1.0f, 15, 7, "  0.1000000E+01"},
      {10.0f, 15, 7, "  0.1000000E+02"},
      {0.01f, 15, 7, "  0.1000000E-01"},    // 0.0099999997764..., carries
      {1.0e-5f, 15, 7, "  0.1000000E-04"},  // 9.99999974737...e-6, carries
      {1.0e12f, 15, 7, "  0.1000000E+13"},  // 999999995904, carries
      {3.4028235e38f, 15, 7, "  0.3402823E+39"},
      {-3.4028235e38f, 15, 7, " -0.3402823E+39"},
      {1.17549435e-38f, 15, 7, "  0.1175494E-37"},  // smallest normal
      {from_bits(1), 15, 7, "  0.1401298E-44"},     // smallest subnormal
      {-from_bits(1), 15, 7, " -0.1401298E-44"},
      {from_bits(0x007FFFFF), 15, 7, "  0.1175494E-37"},  // largest subnormal
      {16777215.0f, 15, 7, "  0.1677722E+08"},
      {1234.5f, 12, 7, ".1234500E+04"},  // no room for the 0
      {-1234.5f, 13, 7, "-.1234500E+04"},
      {1234.5f, 11, 7, "***********"},
      {9.96f, 9, 2, " 0.10E+02"},
      {0.5f, 6, 1, ".5E+00"},
      {0.25f, 7, 1, "0.2E+00"},  // tie, to even
      {0.35f, 7, 1, "0.3E+00"},  // 0.349999994...
      {12345.0f, 30, 20, "    0.12345000000000000000E+05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(E(c.x, c.w, c.d), c.field) << "E" << c.w << "." << c.d << " of " << c.x;
  }
}

// Negative zero is edited like positive zero, so the sign bit alone does not decide the minus. A
// nonzero negative value keeps its minus even when every digit shown is 0.
TEST(NumericFields, ZerosShowNoSignUnlessANegativeValueRoundedToZero) {
  EXPECT_EQ(F(0.0f, 6, 2), "  0.00");
  EXPECT_EQ(F(-0.0f, 6, 2), "  0.00");
  EXPECT_EQ(F(-0.004f, 6, 2), " -0.00");
  EXPECT_EQ(F(-0.005f, 6, 2), " -0.00");  // -0.004999999888...
  // The minus takes the column of the optional zero: "-0.0" would need four columns, "-.0" fits in
  // three.
  EXPECT_EQ(F(-0.04f, 3, 1), "-.0");
  EXPECT_EQ(F(-from_bits(1), 12, 5), "    -0.00000");
  EXPECT_EQ(F(0.0f, 3, 0), " 0.");
  EXPECT_EQ(F(-0.0f, 30, 25), "   0.0000000000000000000000000");
  EXPECT_EQ(E(-0.0f, 30, 20), "    0.00000000000000000000E+00");
  EXPECT_EQ(E(0.0f, 15, 7), "  0.0000000E+00");
  EXPECT_EQ(E(-0.0f, 15, 7), "  0.0000000E+00");
  EXPECT_EQ(E(0.0f, 12, 7), ".0000000E+00");
}

TEST(NumericFields, InfinityAndNaNByWidth) {
  // The long word is used when it fits with its sign, in 8 columns or 9 with a minus. Otherwise
  // the short one needs 3 or 4, and below that the field is asterisks. NaN shows no sign whatever
  // its sign bit.
  const struct {
    float x;
    int w;
    const char* field;
  } cases[] = {
      {infinity, 15, "       Infinity"},
      {-infinity, 15, "      -Infinity"},
      {infinity, 8, "Infinity"},
      {-infinity, 9, "-Infinity"},
      {infinity, 7, "    Inf"},
      {-infinity, 8, "    -Inf"},
      {infinity, 3, "Inf"},
      {-infinity, 4, "-Inf"},
      {infinity, 2, "**"},
      {-infinity, 3, "***"},
      {nan, 15, "            NaN"},
      {-nan, 6, "   NaN"},
      {nan, 3, "NaN"},
      {nan, 2, "**"},
      {from_bits(0x7F800001), 3, "NaN"},  // signalling NaN
  };
  for (const auto& c : cases) {
    EXPECT_EQ(F(c.x, c.w, 1), c.field) << "F" << c.w << ".1 of " << c.x;
    // With d = 1 the narrowest exponent field, such as ".5E+00", has six columns, so the narrower
    // rows are checked as fixed fields alone.
    if (c.w >= 6) {
      EXPECT_EQ(E(c.x, c.w, 1), c.field) << "E" << c.w << ".1 of " << c.x;
    }
  }
  EXPECT_EQ(E(infinity, 15, 7), "       Infinity");
}

TEST(TextField, RightJustifiesShortTextsAndCutsLongOnes) {
  // Trailing blanks count as part of the text. "TF" padded with blanks is longer than 6 and is cut
  // to its first six characters, so it ends up at the left, while a bare "Mw" is pushed to the
  // right.
  const struct {
    std::string_view text;
    int w;
    const char* field;
  } cases[] = {
      {"Mw", 6, "    Mw"},
      {"TF                                                ", 6, "TF    "},
      {"Rrup ", 15, "          Rrup "},
      {"", 4, "    "},
      {"PGA(g)", 6, "PGA(g)"},
      {"\xC9\xEE\xDB\xDA", 6, "  \xC9\xEE\xDB\xDA"},  // bytes pass unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(A(c.text, c.w), c.field) << c.text;
}

// A million random bit patterns, every kind of value among them, against the
// independent reference in the four fields of the result files.
TEST(NumericFields, AgreeWithExactReferenceOnRandomValues) {
  // The fixed seed gives the same bit patterns on every run, so a reported mismatch can be
  // reproduced.
  std::mt19937 generator(20240517);
  int mismatches = 0;
  // The limit is tested between values, and each value makes four checks, so a run can report up
  // to 13 mismatches before it stops.
  for (int i = 0; i < 1000000 && mismatches < 10; ++i) {
    const float x = from_bits(static_cast<std::uint32_t>(generator()));
    const auto check = [&](const std::string& got, const std::string& want, const char* field) {
      if (got == want) return;
      ++mismatches;
      // The bit pattern identifies the value exactly, also for NaNs and for floats that print
      // alike in decimal.
      ADD_FAILURE() << field << " of " << std::bit_cast<std::uint32_t>(x) << ": got '" << got
                    << "', want '" << want << "'";
    };
    check(E(x, 15, 7), reference::exponent(x, 15, 7), "E15.7");
    check(F(x, 6, 2), reference::fixed(x, 6, 2), "F6.2");
    check(F(x, 12, 5), reference::fixed(x, 12, 5), "F12.5");
    check(F(x, 3, 1), reference::fixed(x, 3, 1), "F3.1");
  }
}

// Other widths and precisions take the general path as well as the fast one.
TEST(NumericFields, AgreeWithExactReferenceForAnyWidthAndPrecision) {
  std::mt19937 generator(7);
  std::uniform_int_distribution<int> width(1, 60);
  int mismatches = 0;
  for (int i = 0; i < 200000 && mismatches < 10; ++i) {
    const float x = from_bits(static_cast<std::uint32_t>(generator()));
    const int w = width(generator);
    // At most w digits are asked for, so many fields are too narrow and the asterisk rule is
    // compared as well. The fixed form may have 0 digits, the exponent form starts at 1.
    const int fixed_digits = std::uniform_int_distribution<int>(0, std::min(50, w))(generator);
    const int exponent_digits = std::uniform_int_distribution<int>(1, std::min(50, w))(generator);
    const std::string f = F(x, w, fixed_digits);
    const std::string e = E(x, w, exponent_digits);
    if (f != reference::fixed(x, w, fixed_digits)) {
      ++mismatches;
      ADD_FAILURE() << "F" << w << "." << fixed_digits << " of " << std::bit_cast<std::uint32_t>(x)
                    << ": got '" << f << "'";
    }
    if (e != reference::exponent(x, w, exponent_digits)) {
      ++mismatches;
      ADD_FAILURE() << "E" << w << "." << exponent_digits << " of "
                    << std::bit_cast<std::uint32_t>(x) << ": got '" << e << "'";
    }
  }
}

}  // namespace
}  // namespace gmimp
