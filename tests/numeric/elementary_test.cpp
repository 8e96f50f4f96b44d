// The elementary functions against GNU MPFR, correctly rounded (mpfr_reference.h): a
// sample of all 2^32 arguments in a fixed stride, every argument of the hard-case tables,
// and every argument around the edges where results flush to zero, overflow or come from
// subnormal arguments. tools/check_elementary does the same for every argument.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "mpfr_reference.h"
#include "numeric/elementary.h"
#include "numeric/hard_cases.h"

namespace gmimp::elementary {
namespace {

using reference::Elementary;

struct Function {
  Elementary which;
  float (*ours)(float);
  std::span<const detail::HardCase> hard_cases;
  // Bit patterns of arguments where results cross an edge, checked with their
  // neighbourhood: for the exponentials the last results above the flush to zero and
  // below the overflow, for the logarithms the smallest subnormal and normal numbers.
  std::uint32_t edges[2];
};

void PrintTo(const Function& f, std::ostream* os) { *os << reference::name_of(f.which); }

const Function functions[] = {
    {Elementary::ln, ln, detail::ln_hard_cases, {0x00000001u, 0x00800000u}},
    {Elementary::log10, log10, detail::log10_hard_cases, {0x00000001u, 0x00800000u}},
    // exp(−87.3365402) = 1.17549968e-38, exp(88.7228317) = 3.40279852e+38.
    {Elementary::exp, exp, detail::exp_hard_cases, {0xc2aeac4fu, 0x42b17217u}},
    // 10^−37.9297791 = 1.17549547e-38, 10^38.5318375 = 3.40280805e+38.
    {Elementary::exp10, exp10, detail::exp10_hard_cases, {0xc217b818u, 0x421a209au}},
};

bool same_result(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

std::string describe(const Function& f, std::uint32_t bits, float got, float want) {
  char text[160];
  std::snprintf(text, sizeof text, "%s(%08x = %.9g): got %08x (%.9g), want %08x (%.9g)",
                reference::name_of(f.which), bits, static_cast<double>(std::bit_cast<float>(bits)),
                std::bit_cast<std::uint32_t>(got), static_cast<double>(got),
                std::bit_cast<std::uint32_t>(want), static_cast<double>(want));
  return text;
}

// Compares every argument of [first, last] with stride `stride`; reports the first few
// mismatches and fails on any.
void expect_correctly_rounded(const Function& f, std::uint64_t first, std::uint64_t last,
                              std::uint64_t stride) {
  int mismatches = 0;
  for (std::uint64_t bits = first; bits <= last; bits += stride) {
    const auto b = static_cast<std::uint32_t>(bits);
    const float x = std::bit_cast<float>(b);
    const float got = f.ours(x);
    const float want = reference::correctly_rounded(f.which, x);
    if (same_result(got, want)) continue;
    if (++mismatches <= 5) ADD_FAILURE() << describe(f, b, got, want);
  }
  EXPECT_EQ(mismatches, 0);
}

class ElementaryAgainstMpfr : public testing::TestWithParam<Function> {};

// 262,144 arguments spread over every sign, exponent and significand pattern.
TEST_P(ElementaryAgainstMpfr, ArgumentsInAStrideThroughAllBitPatterns) {
  constexpr std::uint64_t stride = 16381;  // a prime: every low bit pattern occurs
  expect_correctly_rounded(GetParam(), 7, 0xffffffffu, stride);
}

TEST_P(ElementaryAgainstMpfr, EveryHardCaseIsTabulatedCorrectlyRounded) {
  const Function& f = GetParam();
  for (const detail::HardCase& entry : f.hard_cases) {
    const float x = std::bit_cast<float>(entry.argument);
    const float want = reference::correctly_rounded(f.which, x);
    EXPECT_EQ(entry.result, std::bit_cast<std::uint32_t>(want))
        << describe(f, entry.argument, std::bit_cast<float>(entry.result), want);
    const float got = f.ours(x);
    EXPECT_TRUE(same_result(got, want)) << describe(f, entry.argument, got, want);
  }
  // The lookup is a binary search by argument.
  EXPECT_TRUE(std::is_sorted(f.hard_cases.begin(), f.hard_cases.end(),
                             [](const detail::HardCase& a, const detail::HardCase& b) {
                               return a.argument <= b.argument;
                             }));
}

TEST_P(ElementaryAgainstMpfr, EveryArgumentAroundTheEdgesOfTheRange) {
  const Function& f = GetParam();
  for (const std::uint32_t edge : f.edges) {
    const std::uint64_t first = edge < 20000 ? 0 : edge - 20000;
    expect_correctly_rounded(f, first, edge + std::uint64_t{20000}, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Functions, ElementaryAgainstMpfr, testing::ValuesIn(functions),
                         [](const testing::TestParamInfo<Function>& info) {
                           return std::string(reference::name_of(info.param.which));
                         });

}  // namespace
}  // namespace gmimp::elementary
