#include "platform/float_environment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <limits>

#include "processor/targets.h"

#if defined(GMIMP_X86)
#include <xmmintrin.h>
#endif

namespace gmimp {
namespace {

// A product whose exact value is subnormal: 2^-127 as it is, 0 when flushed.
float half_of_smallest_normal() {
  volatile float smallest_normal = std::numeric_limits<float>::min();
  volatile float half = 0.5f;
  return smallest_normal * half;
}

// A subnormal operand scaled into the normal range: 2^-110 where subnormal inputs are
// used as they are, 0 where they count as zero.
float scaled_subnormal() {
  volatile float subnormal = 0x1p-140f;
  volatile float scale = 0x1p30f;
  return subnormal * scale;
}

// What the program's environment leaves of a subnormal result.
float expected_half_of_smallest_normal() {
  return program_environment_flushes() ? 0.0f : 0x1p-127f;
}

// Restores the floating-point environment the test found.
class FloatEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fegetenv(&saved_);
    ASSERT_EQ(half_of_smallest_normal(), 0x1p-127f) << "flush-to-zero was on already";
  }
  void TearDown() override { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

// On x86 the processor flushes subnormal results; elsewhere it keeps them (the model's
// operations flush on their own). Subnormal inputs are used as they are everywhere.
TEST_F(FloatEnvironment, SubnormalResultsAsThePlatformFlushesThem) {
  enter_program_float_environment();
  EXPECT_EQ(half_of_smallest_normal(), expected_half_of_smallest_normal());
  volatile float smallest_normal = std::numeric_limits<float>::min();
  EXPECT_EQ(smallest_normal * 1.0f, std::numeric_limits<float>::min());
  EXPECT_EQ(scaled_subnormal(), 0x1p-110f);
}

#if defined(GMIMP_AARCH64)
// AArch64's flush-to-zero (FPCR.FZ) also reads subnormal inputs as zero, so a value read
// as 1e-40 would count as 0 where x86 uses it: the program's environment clears it.
TEST_F(FloatEnvironment, TheProgramsEnvironmentClearsAArch64FlushToZero) {
  std::uint64_t fpcr = 0;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
  fpcr |= std::uint64_t{1} << 24;
  __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
  ASSERT_EQ(scaled_subnormal(), 0.0f) << "FZ does not flush inputs here";
  enter_program_float_environment();
  EXPECT_EQ(scaled_subnormal(), 0x1p-110f);
  EXPECT_EQ(half_of_smallest_normal(), 0x1p-127f);
}
#endif

// The scope puts the program's environment in place inside it and gives back the mode
// it found, off or on.
TEST_F(FloatEnvironment, ScopeRestoresTheModeItFound) {
  if (!program_environment_flushes()) GTEST_SKIP() << "the environment flushes nothing here";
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
  EXPECT_EQ(in_thread, expected_half_of_smallest_normal());
  EXPECT_EQ(half_of_smallest_normal(), 0x1p-127f) << "the creator's modes changed";

  ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
  float third = -1.0f;
  start_computing_thread([&] {
    volatile float one = 1.0f;
    volatile float three = 3.0f;
    third = one / three;
  }).join();
  EXPECT_EQ(third, 0x1.555556p-2f) << "not rounded to nearest";
  ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);

  // Subnormal inputs counted as zero in the creator (DAZ, or AArch64's FZ) are used as
  // they are in the thread.
#if defined(GMIMP_X86)
  _mm_setcsr(_mm_getcsr() | 0x0040);
#elif defined(GMIMP_AARCH64)
  std::uint64_t fpcr = 0;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
  __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr | std::uint64_t{1} << 24));
#endif
  float scaled = -1.0f;
  start_computing_thread([&] { scaled = scaled_subnormal(); }).join();
  EXPECT_EQ(scaled, 0x1p-110f);
}

}  // namespace
}  // namespace gmimp
