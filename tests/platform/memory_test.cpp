// Reserved arrays start with a defined content, whether small, long enough for the
// large-page hint, or reused after holding other values.
#include "platform/memory.h"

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
    ASSERT_TRUE(reserve_array(codes, count).goes_on());
    ASSERT_TRUE(reserve_array(reals, count).goes_on());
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
    EXPECT_TRUE(reserve_array(reals, count).goes_on());
    EXPECT_TRUE(reals.empty()) << count;
  }
}

TEST(ReserveArray, SizesBeyond32BitsAre179AndBeyondTheLimit41) {
  const struct {
    std::int64_t count;
    std::int64_t limit;
    int failure;
  } cases[] = {
      {std::int64_t{1} << 29, largest_array_bytes, failure_array_size},  // 2^31 bytes
      {(std::int64_t{1} << 29) - 1, 1000, failure_memory},
      {251, 1000, failure_memory},
  };
  for (const auto& c : cases) {
    std::vector<float> reals(2, 1.0f);
    const Outcome reserved = reserve_array(reals, c.count, c.limit);
    EXPECT_EQ(reserved.failure_number(), c.failure) << c.count;
    EXPECT_EQ(reserved.unit(), Outcome::no_unit);
    EXPECT_TRUE(reals.empty());
  }
  std::vector<float> reals;
  EXPECT_TRUE(reserve_array(reals, 250, 1000).goes_on());
}

}  // namespace
}  // namespace gmimp
