// The conversion of decimals to the nearest binary32 and binary64 numbers, against the
// standard library's std::from_chars (correctly rounded, ties to even) as the independent
// reference: random decimals of every length and exponent, the midpoints between
// neighbouring binary numbers and the decimals just beside them (the hard cases of
// rounding), long decimals whose deciding digit comes after hundreds of digits, and the
// edges of the range.
#include "textio/decimal_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "processor/targets.h"

#if defined(GMIMP_X86)
#include <xmmintrin.h>
#endif

namespace gmimp {
namespace {

// A decimal in the spelling std::from_chars reads, taken apart for nearest_binary*.
DecimalNumber decimal_of(const std::string& text) {
  const bool negative = text.starts_with('-');
  const std::size_t letter = text.find('e');
  const std::size_t start = negative ? 1 : 0;
  return {.negative = negative,
          .mantissa = std::string_view(text).substr(start, letter - start),
          .exponent = letter == std::string::npos
                          ? 0
                          : std::strtoll(text.c_str() + letter + 1, nullptr, 10)};
}

template <class Real>
BinaryNumber<Real> converted(const DecimalNumber& d) {
  if constexpr (std::is_same_v<Real, float>) {
    return nearest_binary32(d);
  } else {
    return nearest_binary64(d);
  }
}

// What std::from_chars makes of `text`: its value, and for a result out of range which
// way (the decimal's magnitude against 1 tells).
template <class Real>
BinaryNumber<Real> reference(const std::string& text) {
  Real value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(end, text.data() + text.size()) << text;
  if (error != std::errc::result_out_of_range) return {value, BinaryRange::inside};
  const bool negative = text.starts_with('-');
  const Real sign = negative ? Real{-1} : Real{1};
  if (std::abs(std::strtod(text.c_str(), nullptr)) > 1.0) {
    return {sign * std::numeric_limits<Real>::infinity(), BinaryRange::rounds_to_infinity};
  }
  return {sign * Real{0}, BinaryRange::rounds_to_zero};
}

template <class Real>
void expect_as_reference(const std::string& text) {
  const BinaryNumber<Real> got = converted<Real>(decimal_of(text));
  const BinaryNumber<Real> expected = reference<Real>(text);
  using Bits = std::conditional_t<std::is_same_v<Real, float>, std::uint32_t, std::uint64_t>;
  ASSERT_EQ(std::bit_cast<Bits>(got.value), std::bit_cast<Bits>(expected.value))
      << text << (std::is_same_v<Real, float> ? " (binary32)" : " (binary64)");
  ASSERT_EQ(got.range, expected.range) << text;
}

void expect_both_as_reference(const std::string& text) {
  expect_as_reference<float>(text);
  expect_as_reference<double>(text);
}

// The exact decimal expansion of x, %.Ne with enough digits (the C library prints it
// exactly), in the spelling std::from_chars reads.
std::string exact_text(long double x) {
  std::vector<char> text(1200);
  const int n = std::snprintf(text.data(), text.size(), "%.800Le", x);
  std::string s(text.data(), static_cast<std::size_t>(n));
  // Drop the zeros after the last significant digit of the mantissa.
  const std::size_t e = s.find('e');
  std::size_t last = e;
  while (s[last - 1] == '0') --last;
  if (s[last - 1] == '.') --last;
  return s.substr(0, last) + s.substr(e);
}

// The decimal with its last significant digit moved by one unit up or down: just above
// or below a midpoint, so that it must round away from the tie.
std::string nudged(std::string text, bool up) {
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  if (mantissa.find('.') == std::string::npos) mantissa += '.';
  mantissa += up ? "0000000000000000000001" : "";
  if (!up) {
    // Subtract one unit of the last digit (the last digit of a midpoint is 5, never 0).
    mantissa.back() = static_cast<char>(mantissa.back() - 1);
    mantissa += "9999999999999999999";
  }
  return mantissa + text.substr(e);
}

TEST(DecimalConversion, EdgesOfTheRangeAndOfRounding) {
  for (const char* text : {
           "0",
           "-0",
           "0.000",
           "1",
           "-1",
           "0.1",
           "16777217",
           "16777219",
           "9007199254740993",
           "3.4028235e38",
           "3.40282356e38",
           "340282356779733661637539395458142568448",
           "340282356779733661637539395458142568447",
           "3.4028236e38",
           "1e39",
           "-1e400",
           "1.7976931348623157e308",
           "1.7976931348623158e308",
           "1.7976931348623159e308",
           "1e309",
           "1.17549435e-38",
           "1.1754942e-38",
           "1e-45",
           "1.4e-45",
           "7.1e-46",
           "7.006492321624085e-46",
           "7.006492321624086e-46",
           "7e-46",
           "1e-46",
           "1e-50",
           "4.9406564584124654e-324",
           "2.4703282292062328e-324",
           "2.4703282292062327e-324",
           "2.2250738585072011e-308",
           "2.2250738585072014e-308",
           "1e-400",
           "1e999999999",
           "1e-999999999",
           "0.0000000000000000000000000000000000000000000001e45",
           "123456789012345678901234567890",
           ".5",
           "5.",
           "007.8000",
           "2147483647.9999999999",
       }) {
    expect_both_as_reference(text);
  }
}

TEST(DecimalConversion, RandomDecimalsOfEveryLengthAndExponent) {
  std::mt19937_64 random(23);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int n = 0; n < 60000; ++n) {
    std::string text = pick(2) == 0 ? "-" : "";
    const int digits = 1 + (pick(4) == 0 ? pick(60) : pick(20));
    const int point = pick(digits + 1);
    for (int k = 0; k < digits; ++k) {
      if (k == point && pick(3) != 0) text += '.';
      text += static_cast<char>('0' + pick(10));
    }
    const int range = pick(3) == 0 ? 700 : 100;
    text += 'e' + std::to_string(pick(range) - range / 2);
    expect_both_as_reference(text);
  }
}

// Midpoints between neighbouring binary32 numbers (exact in binary64, and so printed
// exactly), across all exponents: the tie itself and the decimals just above and below.
TEST(DecimalConversion, Binary32MidpointsAndTheirNeighbours) {
  std::mt19937 random(32);
  for (int n = 0; n < 4000; ++n) {
    const std::uint32_t bits = random() % 0x7F7FFFFFu;
    const auto low = static_cast<long double>(std::bit_cast<float>(bits));
    const auto high = static_cast<long double>(std::bit_cast<float>(bits + 1));
    const std::string tie = exact_text((low + high) / 2);
    for (const std::string& text : {tie, nudged(tie, true), nudged(tie, false)}) {
      expect_as_reference<float>(text);
    }
  }
}

// The same for binary64, whose midpoints are exact in the 64-bit long double of x86.
TEST(DecimalConversion, Binary64MidpointsAndTheirNeighbours) {
  if (std::numeric_limits<long double>::digits < 54) GTEST_SKIP() << "long double too short";
  std::mt19937_64 random(64);
  for (int n = 0; n < 1500; ++n) {
    const std::uint64_t bits = random() % 0x7FEFFFFFFFFFFFFFull;
    const auto low = static_cast<long double>(std::bit_cast<double>(bits));
    const auto high = static_cast<long double>(std::bit_cast<double>(bits + 1));
    const std::string tie = exact_text((low + high) / 2);
    for (const std::string& text : {tie, nudged(tie, true), nudged(tie, false)}) {
      expect_as_reference<double>(text);
    }
  }
}

// Decimals longer than the digits kept: a tie followed by hundreds of zeros and then a
// nonzero digit rounds up; followed by zeros only it stays a tie.
TEST(DecimalConversion, DigitsBeyondTheKeptOnesStillDecide) {
  const std::string float_tie = exact_text((1.0L + std::nextafter(1.0f, 2.0f)) / 2);
  const std::string double_tie =
      exact_text((1.0L + static_cast<long double>(std::nextafter(1.0, 2.0))) / 2);
  const std::string smallest_double_tie = exact_text(std::pow(2.0L, -1075));
  for (const std::string& tie : {float_tie, double_tie, smallest_double_tie}) {
    const std::size_t e = tie.find('e');
    for (const int zeros : {10, 700, 790, 800, 1500}) {
      const std::string padding(static_cast<std::size_t>(zeros), '0');
      expect_both_as_reference(tie.substr(0, e) + padding + tie.substr(e));
      expect_both_as_reference(tie.substr(0, e) + padding + "1" + tie.substr(e));
    }
  }
  expect_both_as_reference("0." + std::string(1000, '0') + "1e1000");
  expect_both_as_reference(std::string(900, '9') + "e-900");
}

// Subnormal results flushed to zero, as the program runs on x86 (FTZ) and as AArch64's
// FZ would; the previous mode restored after.
class FlushToZeroMode {
 public:
#if defined(GMIMP_X86)
  FlushToZeroMode() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8000u); }
  ~FlushToZeroMode() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#elif defined(GMIMP_AARCH64)
  FlushToZeroMode() {
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(saved_));
    __asm__ __volatile__("msr fpcr, %0" : : "r"(saved_ | std::uint64_t{1} << 24));
  }
  ~FlushToZeroMode() { __asm__ __volatile__("msr fpcr, %0" : : "r"(saved_)); }

 private:
  std::uint64_t saved_ = 0;
#endif
};

// A decimal whose nearest binary number is subnormal reads as that number whatever the
// processor's mode: the value is assembled from its bits, sign included, never by an
// operation that the mode would flush.
TEST(DecimalConversion, SubnormalNumbersDoNotDependOnTheFlushToZeroMode) {
  const struct {
    const char* text;
    std::uint32_t bits;
  } binary32[] = {{"5e-39", 0x003671F7},
                  {"-5e-39", 0x803671F7},
                  {"1e-45", 0x00000001},
                  {"-1.4e-45", 0x80000001},
                  {"1.1754942e-38", 0x007FFFFF}};
  const struct {
    const char* text;
    std::uint64_t bits;
  } binary64[] = {{"3e-310", 0x00003739A252B281}, {"-4.9e-324", 0x8000000000000001}};
  const FlushToZeroMode mode;
  for (const auto& c : binary32) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(converted<float>(decimal_of(c.text)).value), c.bits)
        << c.text;
  }
  for (const auto& c : binary64) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(converted<double>(decimal_of(c.text)).value), c.bits)
        << c.text;
  }
}

}  // namespace
}  // namespace gmimp
