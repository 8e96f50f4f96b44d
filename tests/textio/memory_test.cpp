// Reserved arrays start with a defined content, whether small, long enough for the
// large-page hint, or reused after holding other values.
#include "textio/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "textio/fixed_text.h"

namespace gmimp {
namespace {

TEST(ReserveArray, CodesAreBlankAndRealsZeroAtEverySize) {
  // 200000 codes are about 10 MB, beyond the size where the hint is given.
  for (const std::int64_t count : {1, 1000, 200000}) {
    std::vector<Code> codes(3, Code::from("SS"));
    std::vector<float> reals(3, 6.5f);
    reserve_array(codes, count);
    reserve_array(reals, count);
    ASSERT_EQ(codes.size(), static_cast<std::size_t>(count));
    ASSERT_EQ(reals.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](const Code& c) { return c == Code{}; }))
        << count;
    EXPECT_TRUE(std::all_of(reals.begin(), reals.end(), [](float r) { return r == 0.0f; }))
        << count;
  }
}

TEST(ReserveArray, CountOfZeroOrLessLeavesNoElement) {
  for (const std::int64_t count : {0, -5}) {
    std::vector<float> reals(4, 1.0f);
    reserve_array(reals, count);
    EXPECT_TRUE(reals.empty()) << count;
  }
}

}  // namespace
}  // namespace gmimp
