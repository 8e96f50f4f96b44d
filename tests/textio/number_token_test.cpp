// Number tokens: which spellings are numbers and what they convert to. Expected reals
// are the compiler's own rounding of the decimal literal (or hexadecimal literals), an
// independent reference for the nearest binary32 value.
#include "textio/number_token.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace gmimp {
namespace {

// Tables of literal tokens go through read_real_token and read_integer_token, and each row's
// status is compared before its value, which counts only where the row expects a number. Reals are
// compared by bit pattern, so neither a last-place error nor a lost sign of zero can pass. A
// repeatable random run then sets two spellings of one number against each other, which needs no
// expected values. The last test covers number_token_length, which finds where a token ends in the
// rest of a line, before any judgement on its spelling.
constexpr float inf = std::numeric_limits<float>::infinity();
// In the tables, rows with a status other than this one carry a 0 as value that is never compared.
constexpr int ok = 0;
constexpr int syntax = 59;
constexpr int conversion = 64;

// Float comparison with == would take -0.0 for 0.0. Copying the bytes with memcpy gives the
// pattern without breaking the aliasing rules.
std::uint32_t bits(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Underflow is a success and overflow a failure. The smallest subnormal is 2^-149, about
// 1.4013e-45, and half of it is about 7.006e-46: 7.1e-46 lies above the half and rounds up to
// 2^-149, while 7e-46 lies below and gives 0 with status ok. An exponent may also follow its sign
// without a letter, so 1.5-3 is 0.0015, but a second sign or a second exponent makes the token a
// syntax failure.
TEST(RealToken, ValuesAndFailures) {
  const struct {
    const char* token;
    int status;
    float value;
  } cases[] = {
      {"6.5", ok, 6.5f},
      {"7", ok, 7.0f},
      {"150", ok, 150.0f},
      {"1.5D2", ok, 150.0f},
      {"1.5d2", ok, 150.0f},
      {"1.5e+2", ok, 150.0f},
      {"1.5Q2", ok, 150.0f},
      {"1.5q-1", ok, 0.15f},
      {"1.5+2", ok, 150.0f},
      {"1.5-3", ok, 1.5e-3f},
      {"1.-3", ok, 1e-3f},
      {"1E", ok, 1.0f},
      {"1.e5", ok, 1e5f},
      {".5", ok, 0.5f},
      {"+.5", ok, 0.5f},
      {"5.", ok, 5.0f},
      {"-.5e1", ok, -5.0f},
      {"5.E-1", ok, 0.5f},
      {"1e-0000000000001", ok, 0.1f},
      {"-0.1", ok, -0.1f},
      {"0.1", ok, 0x1.99999ap-4f},
      {"7.8", ok, 7.8f},
      {"007.80000", ok, 7.8f},
      {"1e0000000000000000002", ok, 100.0f},
      // Ties to even at 2^24: 16777217 lies halfway between 16777216 and 16777218.
      {"16777217", ok, 16777216.0f},
      {"16777219", ok, 16777220.0f},
      {"3.4028235e38", ok, 0x1.fffffep127f},
      {"3.40282356e38", ok, 0x1.fffffep127f},
      {"1e-45", ok, 0x1p-149f},
      {"7.1e-46", ok, 0x1p-149f},
      {"7e-46", ok, 0.0f},
      {"1e-50", ok, 0.0f},
      {"0.0000000000000000000000000000000000000000000000000000001e-999999999999", ok, 0.0f},
      {"INF", ok, inf},
      {"-Infinity", ok, -inf},
      {"+inf", ok, inf},
      // Beyond the largest finite binary32 value, the halfway point included.
      {"3.4028236e38", conversion, 0},
      {"340282356779733661637539395458142568448", conversion, 0},
      {"1e39", conversion, 0},
      {"-1d400", conversion, 0},
      {"1e999999999999", conversion, 0},
      // Logical values.
      {"T", conversion, 0},
      {"f", conversion, 0},
      {".TRUE.", conversion, 0},
      {".f", conversion, 0},
      {"False", conversion, 0},
      // Spellings that are no number.
      {"1.2.3", syntax, 0},
      {"6.5Mw", syntax, 0},
      {"1e2e3", syntax, 0},
      {"1e2.5", syntax, 0},
      {"1e+-2", syntax, 0},
      {"1e3-2", syntax, 0},
      {"1+2+3", syntax, 0},
      {"1+2e3", syntax, 0},
      {"+-1", syntax, 0},
      {"--1", syntax, 0},
      {"+", syntax, 0},
      {"-", syntax, 0},
      {".", syntax, 0},
      {"", syntax, 0},
      {"1E+", syntax, 0},
      {"1-", syntax, 0},
      {"E5", syntax, 0},
      {"+e5", syntax, 0},
      {".e5", syntax, 0},
      {".-3", syntax, 0},
      {"1,5", syntax, 0},
      {"0x10", syntax, 0},
      {"1\r", syntax, 0},
      {"1)", syntax, 0},
      {"*", syntax, 0},
      // Words other than INF, INFINITY and NAN.
      {"INFIN", syntax, 0},
      {"INFx", syntax, 0},
      {"Inf5", syntax, 0},
      {"N", syntax, 0},
      {"NA", syntax, 0},
      {"NANx", syntax, 0},
      {"NAN(", syntax, 0},
      {"NAN(x)y", syntax, 0},
      {"NAN)", syntax, 0},
      {"1INF", syntax, 0},
      {"abc", syntax, 0},
  };
  for (const auto& c : cases) {
    const RealReading reading = read_real_token(c.token);
    EXPECT_EQ(reading.status, c.status) << c.token;
    // A wrong status is already reported above. Asking for ok on both sides keeps it from causing
    // a second, misleading failure about the value.
    if (c.status == ok && reading.status == ok) {
      EXPECT_EQ(bits(reading.value), bits(c.value)) << c.token << " gave " << reading.value;
    }
  }
}

// A NaN equals nothing, itself included, so only its kind is checked. The text between the
// parentheses may be empty and has no expected effect on the bits.
TEST(RealToken, NanWithAndWithoutParentheses) {
  for (const char* token : {"NAN", "nan", "-NaN", "NAN()", "nan(0x7fc)", "+NAN(abc)"}) {
    const RealReading reading = read_real_token(token);
    EXPECT_EQ(reading.status, ok) << token;
    EXPECT_TRUE(std::isnan(reading.value)) << token;
  }
}

// The sign must be asked for with signbit, because -0.0 == 0.0 holds. The second token is not a
// written zero: it underflows to zero and must still keep its minus.
TEST(RealToken, SignOfZeroIsKept) {
  EXPECT_TRUE(std::signbit(read_real_token("-0").value));
  EXPECT_TRUE(std::signbit(read_real_token("-1e-60").value));
  EXPECT_FALSE(std::signbit(read_real_token("0.0").value));
}

// Plain decimals (`-12.345`, `6.5e3`) are read by shortcuts; the same number spelt with
// a D exponent goes the general way. Both must agree on every status and bit, including
// values that round at a tie, overflow or underflow.
TEST(RealToken, PlainDecimalsAgreeWithTheGeneralSpelling) {
  // The fixed seed gives the same tokens in every run, so a failing one comes back. The raw output
  // is reduced with % because the results of the standard distributions differ between libraries,
  // while those of mt19937 do not.
  std::mt19937 random(20260101);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto digits = [&](int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text.push_back(static_cast<char>('0' + pick(10)));
    return text;
  };
  std::vector<std::string> tokens = {"16777217", "16777219", "0.5", "-0", "-.0", "5.",
                                     "3.4028235e38", "3.4028236e38", "1.4e-45", "7e-46",
                                     "0.00000000000000000000000000000000000000000000001",
                                     "9999999", "-9999999", ".9999999", "1677721.7", "0000000"};
  for (int n = 0; n < 200000; ++n) {
    std::string token = pick(2) == 0 ? "-" : "";
    // This is an exclusive bound on the digits of each part: one token in eight may have up to 44
    // digits in a part, the others up to 4 or up to 11. Long parts go far beyond what a binary32
    // value can hold.
    const int length = pick(8) == 0 ? 45 : pick(2) == 0 ? 5 : 12;
    const std::string integer_part = digits(pick(length));
    token += integer_part;
    // Two tokens in three get a point. The extra 1 after an empty integer part ensures a digit
    // behind the point, so that a lone "." never arises.
    if (pick(3) != 0) token += '.' + digits(pick(length) + (integer_part.empty() ? 1 : 0));
    // With an empty integer part and no point the token is still "" or "-", so one digit is added
    // to make it a number.
    if (token.find_first_of("0123456789") == std::string::npos) token += digits(1);
    if (pick(2) == 0) {
      token += pick(2) == 0 ? 'e' : 'E';
      if (pick(2) == 0) token += pick(2) == 0 ? '-' : '+';
      // One exponent in sixteen has ten digits, mostly far outside the binary32 range. The others
      // have one to three digits and reach both ordinary values and the limits.
      token += digits(pick(16) == 0 ? 10 : 1 + pick(3));
    }
    tokens.push_back(token);
  }
  for (const std::string& token : tokens) {
    // Only the spelling changes, never the value: 12.5 becomes 12.5d0, and 6.5e3 becomes 6.5d3.
    std::string general = token;
    const std::size_t letter = general.find_first_of("eE");
    if (letter == std::string::npos) {
      general += "d0";
    } else {
      general[letter] = 'd';
    }
    const RealReading plain = read_real_token(token);
    const RealReading reference = read_real_token(general);
    // The assertion ends the test at the first disagreement, so one broken rule does not print
    // thousands of tokens.
    ASSERT_EQ(plain.status, reference.status) << token;
    if (plain.status == ok) {
      ASSERT_EQ(bits(plain.value), bits(reference.value)) << token;
    }
  }
}

TEST(IntegerToken, ValuesAndFailures) {
  // A successful reading can mean two things with this value: the number itself, or a real form
  // outside the 32-bit range, whatever its sign. Both 3e9 and -3e9 give it.
  constexpr std::int32_t smallest = std::numeric_limits<std::int32_t>::min();
  const struct {
    const char* token;
    int status;
    std::int32_t value;
  } cases[] = {
      {"2", ok, 2},
      {"+17", ok, 17},
      {"-0", ok, 0},
      {"0000000000000000000042", ok, 42},
      {"2147483647", ok, 2147483647},
      {"-2147483648", ok, smallest},
      // Real form: double precision, truncated toward zero.
      {"10.0", ok, 10},
      {"7.9", ok, 7},
      {"2.9", ok, 2},
      {"1.5", ok, 1},
      {"-2.5", ok, -2},
      {"-0.5", ok, 0},
      {"1e2", ok, 100},
      {"1D2", ok, 100},
      {"1.5-3", ok, 0},
      {"1.5+1", ok, 15},
      {"2147483647.9", ok, 2147483647},
      {"-2147483648.9", ok, smallest},
      {"3e9", ok, smallest},
      {"-3e9", ok, smallest},
      {"2147483648.0", ok, smallest},
      {"1e400", ok, smallest},
      {"1e-400", ok, 0},
      // Without point and exponent letter the value must be exact.
      {"2147483648", conversion, 0},
      {"-2147483649", conversion, 0},
      {"99999999999999999999", conversion, 0},
      {"1-3", conversion, 0},
      {"1+3", conversion, 0},
      {"INF", conversion, 0},
      {"-infinity", conversion, 0},
      {"NAN", conversion, 0},
      {"NAN(1)", conversion, 0},
      {"T", conversion, 0},
      {".false.", conversion, 0},
      {"1.2.3", syntax, 0},
      {"2x", syntax, 0},
      {"INFINI", syntax, 0},
      {"1E+", syntax, 0},
      {"", syntax, 0},
  };
  for (const auto& c : cases) {
    const IntegerReading reading = read_integer_token(c.token);
    EXPECT_EQ(reading.status, c.status) << c.token;
    if (c.status == ok) {
      EXPECT_EQ(reading.value, c.value) << c.token;
    }
  }
}

// A parenthesis belongs to the token only directly after NAN, and the token may go on behind it:
// -nan(1)2 counts 7 characters up to the closing parenthesis and one more for the 2, so 8. A blank
// inside the parentheses still ends it, which leaves NAN(a with 5. Letters such as Mw do not end a
// token, so the reader gets to see and reject them.
TEST(NumberTokenLength, EndsAtSeparatorsParenthesisAndAsterisk) {
  using namespace std::string_view_literals;
  const struct {
    // A view is needed because one row holds a zero byte. The escape \000 takes three octal
    // digits, so that text is 1, a zero byte, 2, a blank and x. The zero byte counts as part of
    // the token, which gives length 3.
    std::string_view rest;
    std::size_t length;
  } cases[] = {
      {"6.5  Mw"sv, 3},  {"1.0,2.0"sv, 3},   {"1.0/"sv, 3},       {"1.0\t2"sv, 3},
      {"1.5)x"sv, 3},    {"1.5*2"sv, 3},     {"6.5Mw x"sv, 5},    {""sv, 0},
      {")"sv, 0},        {"NAN(ab) 1"sv, 7}, {"-nan(1)2 x"sv, 8}, {"NANA) 1"sv, 4},
      {"NAN(a b)"sv, 5}, {"1\0002 x"sv, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(number_token_length(c.rest), c.length) << c.rest;
}

}  // namespace
}  // namespace gmimp
