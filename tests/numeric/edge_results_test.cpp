// The elementary functions at zeros, infinities and NaN, where the result is exact, at the
// edges of their range, and near 1 where a careless logarithm loses its relative
// accuracy; and the rounding helpers that decide the flush to zero and the overflow.
// Expected values are derived by hand or are decimal powers of ten as the correctly
// rounding std::from_chars converts them.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numeric/elementary.h"
#include "numeric/rounding.h"

namespace gmimp::elementary {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

struct Case {
  const char* what;
  float (*function)(float);
  float x;
  float expected;  // NaN: any NaN
};

void expect_result(const Case& c) {
  const float got = c.function(c.x);
  if (std::isnan(c.expected)) {
    EXPECT_TRUE(std::isnan(got)) << c.what << ": got " << got;
  } else {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(c.expected))
        << c.what << ": got " << got << ", want " << c.expected;
  }
}

TEST(ElementaryZerosInfinitiesAndNaN, GiveTheCLibrarysResults) {
  const Case cases[] = {
      {"ln(+0)", ln, 0.0f, -inf},          {"ln(-0)", ln, -0.0f, -inf},
      {"ln(-1)", ln, -1.0f, nan},          {"ln(-smallest subnormal)", ln, -from_bits(1), nan},
      {"ln(-inf)", ln, -inf, nan},         {"ln(+inf)", ln, inf, inf},
      {"ln(NaN)", ln, nan, nan},           {"log10(+0)", log10, 0.0f, -inf},
      {"log10(-0)", log10, -0.0f, -inf},   {"log10(-2)", log10, -2.0f, nan},
      {"log10(-inf)", log10, -inf, nan},   {"log10(+inf)", log10, inf, inf},
      {"log10(NaN)", log10, nan, nan},     {"exp(-inf)", exp, -inf, 0.0f},
      {"exp(+inf)", exp, inf, inf},        {"exp(NaN)", exp, nan, nan},
      {"exp(1000)", exp, 1000.0f, inf},    {"exp(-1000)", exp, -1000.0f, 0.0f},
      {"exp10(-inf)", exp10, -inf, 0.0f},  {"exp10(+inf)", exp10, inf, inf},
      {"exp10(NaN)", exp10, nan, nan},     {"exp10(50)", exp10, 50.0f, inf},
      {"exp10(-50)", exp10, -50.0f, 0.0f},
  };
  for (const Case& c : cases) expect_result(c);
}

TEST(ElementaryExactResults, NearZeroAndOne) {
  const Case cases[] = {
      {"ln(1)", ln, 1.0f, 0.0f},
      {"log10(1)", log10, 1.0f, 0.0f},
      {"exp(0)", exp, 0.0f, 1.0f},
      {"exp(-0)", exp, -0.0f, 1.0f},
      {"exp(smallest subnormal)", exp, from_bits(1), 1.0f},
      {"exp(-smallest subnormal)", exp, -from_bits(1), 1.0f},
      {"exp10(0)", exp10, 0.0f, 1.0f},
      {"exp10(-largest subnormal)", exp10, -from_bits(0x007fffff), 1.0f},
      // e^x = 1 + x + x²/2: just above the point 1 + 2^-24 halfway to the next number.
      {"exp(2^-24)", exp, 0x1p-24f, 1.0f + 0x1p-23f},
      // 1 − 2^-24 + 2^-49: just above the number 1 − 2^-24 itself.
      {"exp(-2^-24)", exp, -0x1p-24f, 1.0f - 0x1p-24f},
      // 1 − 2^-25 + 2^-51: just above the point halfway below 1.
      {"exp(-2^-25)", exp, -0x1p-25f, 1.0f},
      // ln(1 + 2^-23) = 2^-23 − 2^-47 + 2^-70/3: the number below 2^-23 plus a little.
      {"ln(1 + 2^-23)", ln, 1.0f + 0x1p-23f, 0x1p-23f - 0x1p-47f},
      // ln(1 − 2^-24) = −2^-24 − 2^-49 − ...: within half an ulp (2^-48) of −2^-24.
      {"ln(1 - 2^-24)", ln, 1.0f - 0x1p-24f, -0x1p-24f},
  };
  for (const Case& c : cases) expect_result(c);
}

float decimal_power(int k) {
  const std::string text = "1e" + std::to_string(k);
  float value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// 10^k is exact for k = 0 to 10 and correctly rounded elsewhere, as the decimal literal;
// 10^-38 lies below 2^-126 and flushes to zero. The decimal logarithms of the exact
// powers are exact integers.
TEST(ElementaryExactResults, PowersOfTen) {
  for (int k = -37; k <= 38; ++k) {
    EXPECT_EQ(exp10(static_cast<float>(k)), decimal_power(k)) << "10^" << k;
  }
  EXPECT_EQ(std::bit_cast<std::uint32_t>(exp10(-38.0f)), 0u);
  EXPECT_EQ(exp10(39.0f), inf);
  for (int k = 0; k <= 10; ++k) {
    EXPECT_EQ(log10(decimal_power(k)), static_cast<float>(k)) << "log10(1e" << k << ")";
  }
}

// The last arguments before the flush to zero and the overflow, with their results and
// the results of the next argument out, found with MPFR by scanning argument by argument.
TEST(ElementaryRangeEdges, FlushToZeroAndOverflow) {
  const Case cases[] = {
      {"exp(-87.3365402)", exp, from_bits(0xc2aeac4fu), 0x1.00004cp-126f},
      {"exp(-87.3365479)", exp, from_bits(0xc2aeac50u), 0.0f},
      {"exp(88.7228317)", exp, from_bits(0x42b17217u), 0x1.ffff08p+127f},
      {"exp(88.7228394)", exp, from_bits(0x42b17218u), inf},
      {"exp10(-37.9297791)", exp10, from_bits(0xc217b818u), 0x1.00001p-126f},
      {"exp10(-37.9297829)", exp10, from_bits(0xc217b819u), 0.0f},
      {"exp10(38.5318375)", exp10, from_bits(0x421a209au), 0x1.ffff66p+127f},
      {"exp10(38.5318413)", exp10, from_bits(0x421a209bu), inf},
  };
  for (const Case& c : cases) expect_result(c);
}

// Where the rounding to binary32 goes below 2^-126, beyond the largest number and near a
// point halfway between two numbers.
TEST(ElementaryRounding, FlushToZeroIsDecidedAfterRounding) {
  struct Row {
    double y;
    float expected;
  };
  const Row rows[] = {
      {0x1.8p-126, 0x1.8p-126f},
      {0x1p-126, 0x1p-126f},
      {0x1p-126 - 0x1p-152, 0x1p-126f},        // rounds up to 2^-126: kept
      {0x1p-126 - 0x1p-151, 0x1p-126f},        // the tie goes to the even 2^-126
      {0x1p-126 - 0x1p-151 - 0x1p-170, 0.0f},  // rounds to 2^-126 − 2^-150: flushed
      {0x1p-127, 0.0f},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(detail::to_binary32_flushed(row.y)),
              std::bit_cast<std::uint32_t>(row.expected))
        << row.y;
  }
}

TEST(ElementaryRounding, OverflowIsDecidedAfterRounding) {
  constexpr float largest = std::numeric_limits<float>::max();  // 2^128 − 2^104
  struct Row {
    double y;
    float expected;
  };
  const Row rows[] = {
      {0x1p128 - 0x1p104, largest},
      {0x1p128 - 0x1p103 - 0x1p75, largest},  // one binary64 ulp below the tie
      {0x1p128 - 0x1p103, inf},               // the tie goes to the even 2^128
      {0x1p128, inf},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(detail::to_binary32_overflowing(row.y), row.expected) << row.y;
  }
}

TEST(ElementaryRounding, ValuesNearAHalfwayPointAreUndecided) {
  struct Row {
    double y;
    std::uint64_t ulps;
    bool near;
  };
  const Row rows[] = {
      {1.0 + 0x1p-24, 0, true},  // halfway between 1 and 1 + 2^-23
      {1.0 + 0x1p-24 + 0x1p-52, 0, false},
      {1.0 + 0x1p-24 + 0x1p-52, 1, true},
      {1.0 + 0x1p-24 - 0x1p-51, 2, true},
      {1.0 + 0x1p-24 - 0x1p-51, 1, false},
      {-(3.0 + 0x1p-23), 0, true},  // halfway between −3 and the next number down
      {1.0, 2, false},              // a binary32 number
      {1.0 + 0x1p-23, 2, false},
      {0x1p-126 - 0x1p-151, 0, true},  // where the flush to zero begins
  };
  for (const Row& row : rows) {
    EXPECT_EQ(detail::near_rounding_boundary(row.y, row.ulps), row.near)
        << row.y << " within " << row.ulps;
  }
}

}  // namespace
}  // namespace gmimp::elementary
