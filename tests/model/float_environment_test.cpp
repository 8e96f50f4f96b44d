#include "model/float_environment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

#include "model/prediction.h"

namespace gmimp {
namespace {

// Restores the floating-point environment the test found.
class FloatEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { std::fegetenv(&saved_); }
  void TearDown() override { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

TEST_F(FloatEnvironment, SubnormalResultsBecomeZero) {
  if (!flush_to_zero_supported()) GTEST_SKIP() << "no flush-to-zero on this platform";
  volatile float smallest_normal = std::numeric_limits<float>::min();
  volatile float half = 0.5f;
  ASSERT_EQ(smallest_normal * half, 0x1p-127f) << "flush-to-zero was on already";
  // The exponential flushes a result below the smallest normal binary32 on its own, so
  // a median of e^-100 is written as 0 with the mode off and on.
  EXPECT_EQ(output_values({-100.0f, 0.0f}).median, 0.0f);

  enable_flush_to_zero();
  EXPECT_EQ(smallest_normal * half, 0.0f);
  EXPECT_EQ(smallest_normal * 1.0f, std::numeric_limits<float>::min());
  EXPECT_EQ(output_values({-100.0f, 0.0f}).median, 0.0f);
}

// The scope turns the mode on inside it and gives back the mode it found, off or on.
TEST_F(FloatEnvironment, ScopeRestoresTheModeItFound) {
  if (!flush_to_zero_supported()) GTEST_SKIP() << "no flush-to-zero on this platform";
  volatile float smallest_normal = std::numeric_limits<float>::min();
  volatile float half = 0.5f;
  ASSERT_EQ(smallest_normal * half, 0x1p-127f) << "flush-to-zero was on already";
  {
    ScopedFlushToZero scope;
    EXPECT_EQ(smallest_normal * half, 0.0f);
  }
  EXPECT_EQ(smallest_normal * half, 0x1p-127f);

  enable_flush_to_zero();
  {
    ScopedFlushToZero scope;
    EXPECT_EQ(smallest_normal * half, 0.0f);
  }
  EXPECT_EQ(smallest_normal * half, 0.0f);
}

}  // namespace
}  // namespace gmimp
