// The model's operations leave the results of x86 with flush-to-zero on every platform:
// results below the normal range flushed to zero with tininess judged after rounding,
// subnormal operands used as they are. On x86 the processor's mode does it (set here as
// the program sets it), so the table's results are x86's own; elsewhere the operations
// flush themselves, and the table holds them to the same bits. The cases at 2^-126 tell
// the rule from the two simpler ones: flushing the result rounded with subnormals (which
// keeps 2^-126 where x86 gives 0), and AArch64's FZ, which judges tininess before
// rounding (0 where x86 keeps 2^-126) and flushes subnormal operands too.
#include "model/binary32.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "processor/targets.h"

#if defined(GMIMP_X86)
#include <xmmintrin.h>
#endif

namespace gmimp {
namespace {

// x86's FTZ on (DAZ off) for the lifetime of the object, as the program runs.
class X86FlushToZero {
 public:
#if defined(GMIMP_X86)
  X86FlushToZero() : saved_(_mm_getcsr()) { _mm_setcsr((saved_ & ~0x0040u) | 0x8000u); }
  ~X86FlushToZero() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#endif
};

struct Case {
  const char* what;
  float (*operation)(float, float);
  std::uint32_t a;
  std::uint32_t b;
  std::uint32_t result;
};

constexpr std::uint32_t smallest_normal = 0x00800000;  // 2^-126
constexpr std::uint32_t plus_zero = 0;
constexpr std::uint32_t minus_zero = 0x80000000;

const Case cases[] = {
    // (1 - 2^-24) 2^-126 exactly: below 2^-126, so 0; rounded with subnormals it is a tie
    // that goes to 2^-126.
    {"(1 - 2^-24) x 2^-126", times, 0x3F7FFFFF, smallest_normal, plus_zero},
    // (1 - 2^-46) 2^-126 rounds to 2^-126 with 24 bits: kept; it is below 2^-126 before
    // rounding, where AArch64's FZ would flush it.
    {"(1 - 2^-23) x (1 + 2^-23) 2^-126", times, 0x3F7FFFFE, 0x00800001, smallest_normal},
    {"(2^-125 - 2^-149) / 2", divided, 0x00FFFFFF, 0x40000000, plus_zero},
    {"-2^-126 x 0.5", times, 0x80800000, 0x3F000000, minus_zero},
    {"1e-20 x 1e-20", times, std::bit_cast<std::uint32_t>(1e-20f),
     std::bit_cast<std::uint32_t>(1e-20f), plus_zero},
    {"2^-126 x 1", times, smallest_normal, 0x3F800000, smallest_normal},
    // Subnormal operands keep their value.
    {"2^-140 x 2^30", times, std::bit_cast<std::uint32_t>(0x1p-140f),
     std::bit_cast<std::uint32_t>(0x1p30f), std::bit_cast<std::uint32_t>(0x1p-110f)},
    {"2^-140 / 2^-30", divided, std::bit_cast<std::uint32_t>(0x1p-140f),
     std::bit_cast<std::uint32_t>(0x1p-30f), std::bit_cast<std::uint32_t>(0x1p-110f)},
    {"2^-126 + 2^-140", plus, smallest_normal, std::bit_cast<std::uint32_t>(0x1p-140f),
     std::bit_cast<std::uint32_t>(0x1p-126f + 0x1p-140f)},
    // A difference of normal numbers that is subnormal.
    {"2^-125 - (2^-125 - 2^-149)", minus, 0x01000000, 0x00FFFFFF, plus_zero},
    {"2^-125 + -(2^-125 - 2^-149)", plus, 0x01000000, 0x80FFFFFF, plus_zero},
    {"-2^-149 - 2^-140", minus, 0x80000001, std::bit_cast<std::uint32_t>(0x1p-140f), minus_zero},
};

TEST(Binary32, ResultsBelowTheNormalRangeAreFlushedAsX86FlushesThem) {
  [[maybe_unused]] const X86FlushToZero mode;
  for (const Case& c : cases) {
    volatile float a = std::bit_cast<float>(c.a);
    volatile float b = std::bit_cast<float>(c.b);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c.operation(a, b)), c.result) << c.what;
  }
}

TEST(Binary32, NaNAndInfinityPassThrough) {
  [[maybe_unused]] const X86FlushToZero mode;
  constexpr float inf = std::numeric_limits<float>::infinity();
  volatile float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(times(nan, 1.0f) != times(nan, 1.0f));
  EXPECT_TRUE(divided(nan, 2.0f) != divided(nan, 2.0f));
  EXPECT_EQ(times(inf, 2.0f), inf);
  EXPECT_EQ(divided(-1.0f, 0.0f), -inf);
  EXPECT_EQ(times(0x1p100f, 0x1p100f), inf);
}

}  // namespace
}  // namespace gmimp
