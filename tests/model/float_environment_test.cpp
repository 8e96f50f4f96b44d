#include "model/float_environment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

#include "model/prediction.h"

#if defined(__x86_64__) || defined(_M_X64) || defined(__SSE2__)
#include <xmmintrin.h>
#define GMIMP_TEST_MXCSR 1
#endif

namespace gmimp {
namespace {

// Restores the floating-point environment the test found.
class FloatEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!flush_to_zero_supported()) GTEST_SKIP() << "no flush-to-zero on this platform";
    std::fegetenv(&saved_);
    ASSERT_EQ(half_of_smallest_normal(), 0x1p-127f) << "flush-to-zero was on already";
  }
  void TearDown() override { std::fesetenv(&saved_); }

  // A product whose exact value is subnormal: 2^-127 as it is, 0 when flushed.
  static float half_of_smallest_normal() {
    volatile float smallest_normal = std::numeric_limits<float>::min();
    volatile float half = 0.5f;
    return smallest_normal * half;
  }

 private:
  std::fenv_t saved_;
};

TEST_F(FloatEnvironment, SubnormalResultsBecomeZero) {
  // The exponential flushes a result below the smallest normal binary32 on its own, so
  // a median of e^-100 is written as 0 with the mode off and on.
  EXPECT_EQ(output_values({-100.0f, 0.0f}).median, 0.0f);

  enter_program_float_environment();
  EXPECT_EQ(half_of_smallest_normal(), 0.0f);
  volatile float smallest_normal = std::numeric_limits<float>::min();
  EXPECT_EQ(smallest_normal * 1.0f, std::numeric_limits<float>::min());
  // A subnormal input is used as it is: only results are flushed.
  volatile float subnormal = 0x1p-140f;
  EXPECT_EQ(subnormal * 0x1p30f, 0x1p-110f);
  EXPECT_EQ(output_values({-100.0f, 0.0f}).median, 0.0f);
}

// The scope turns the mode on inside it and gives back the mode it found, off or on.
TEST_F(FloatEnvironment, ScopeRestoresTheModeItFound) {
  {
    ScopedProgramFloatEnvironment scope;
    EXPECT_EQ(half_of_smallest_normal(), 0.0f);
  }
  EXPECT_EQ(half_of_smallest_normal(), 0x1p-127f);

  enter_program_float_environment();
  {
    ScopedProgramFloatEnvironment scope;
    EXPECT_EQ(half_of_smallest_normal(), 0.0f);
  }
  EXPECT_EQ(half_of_smallest_normal(), 0.0f);
}

// A started thread computes in the program's environment whatever its creator's is: with
// flush-to-zero off in the creator (where Windows threads start anyway) and with other
// modes of its own (which POSIX threads would inherit).
TEST_F(FloatEnvironment, ComputingThreadsStartInTheProgramsEnvironment) {
  float in_thread = -1.0f;
  start_computing_thread([&] { in_thread = half_of_smallest_normal(); }).join();
  EXPECT_EQ(in_thread, 0.0f);
  EXPECT_EQ(half_of_smallest_normal(), 0x1p-127f) << "the creator's modes changed";

  ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
  float third = -1.0f;
  start_computing_thread([&] {
    volatile float one = 1.0f;
    volatile float three = 3.0f;
    third = one / three;
  }).join();
  EXPECT_EQ(third, 0x1.555556p-2f) << "not rounded to nearest";
#if defined(GMIMP_TEST_MXCSR)
  // Denormals-are-zero in the creator would make a subnormal input count as zero.
  _mm_setcsr(_mm_getcsr() | 0x0040);
  float scaled = -1.0f;
  start_computing_thread([&] {
    volatile float subnormal = 0x1p-140f;
    scaled = subnormal * 0x1p30f;
  }).join();
  EXPECT_EQ(scaled, 0x1p-110f);
#endif
}

}  // namespace
}  // namespace gmimp
