// The elementary functions give the same bits whether or not the caller's floating-point
// environment flushes subnormal results to zero and reads subnormal operands as zero (on
// x86 the FTZ and DAZ bits of MXCSR, of which the program sets FTZ; on AArch64 the FZ
// bit of FPCR, which does both; other callers may set any of them), in every form of the
// array functions.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "numeric/array_forms.h"
#include "numeric/elementary.h"
#include "processor/instruction_sets.h"
#include "processor/targets.h"
#include "sample_arguments.h"

#if defined(GMIMP_X86)
#include <xmmintrin.h>
#endif

namespace gmimp::elementary {
namespace {

#if defined(GMIMP_X86) || defined(GMIMP_AARCH64)

// Subnormal results and operands taken as zero for the lifetime of the object, the
// previous mode restored after: FTZ and DAZ of MXCSR, or FZ of FPCR.
class FlushAndDenormalsAreZero {
 public:
#if defined(GMIMP_X86)
  FlushAndDenormalsAreZero() : saved_(_mm_getcsr()) {
    _mm_setcsr(static_cast<unsigned>(saved_) | 0x8040u);
  }
  ~FlushAndDenormalsAreZero() { _mm_setcsr(static_cast<unsigned>(saved_)); }
#else
  FlushAndDenormalsAreZero() {
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(saved_));
    write(saved_ | std::uint64_t{1} << 24);
  }
  ~FlushAndDenormalsAreZero() { write(saved_); }
  static void write(std::uint64_t fpcr) { __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr)); }
#endif
  FlushAndDenormalsAreZero(const FlushAndDenormalsAreZero&) = delete;
  FlushAndDenormalsAreZero& operator=(const FlushAndDenormalsAreZero&) = delete;

 private:
  std::uint64_t saved_ = 0;
};

using Function = float (*)(float);
using ArrayFunction = void (*)(std::span<const float>, std::span<float>);

std::vector<std::uint32_t> scalar_results(Function f, const std::vector<float>& x) {
  std::vector<std::uint32_t> bits;
  bits.reserve(x.size());
  for (const float v : x) bits.push_back(std::bit_cast<std::uint32_t>(f(v)));
  return bits;
}

std::vector<std::uint32_t> array_results(ArrayFunction f, const std::vector<float>& x) {
  std::vector<float> y(x.size());
  f(x, y);
  std::vector<std::uint32_t> bits;
  for (const float v : y) bits.push_back(std::bit_cast<std::uint32_t>(v));
  return bits;
}

// Without the mode a double just below 2^-126 converts to a subnormal binary32 and a
// subnormal operand keeps its value; with it both become zero. A conversion or an
// operation on a subnormal anywhere in the functions would therefore show.
TEST(ElementaryFloatEnvironment, TheModeChangesPlainArithmetic) {
  volatile double tiny_double = 0x1p-130;
  volatile float subnormal = 0x1p-140f;
  EXPECT_NE(static_cast<float>(tiny_double), 0.0f);
  EXPECT_NE(subnormal * 2.0f, 0.0f);
  const FlushAndDenormalsAreZero mode;
  EXPECT_EQ(static_cast<float>(tiny_double), 0.0f);
  EXPECT_EQ(subnormal * 2.0f, 0.0f);
}

TEST(ElementaryFloatEnvironment, ResultsDoNotDependOnFlushToZeroOrDenormalsAreZero) {
  const std::vector<float> x = sample_arguments(65521);
  const Function functions[] = {ln, log10, exp, exp10};
  const char* names[] = {"ln", "log10", "exp", "exp10"};
  for (int f = 0; f < 4; ++f) {
    const std::vector<std::uint32_t> plain = scalar_results(functions[f], x);
    std::vector<std::uint32_t> flushed;
    {
      const FlushAndDenormalsAreZero mode;
      flushed = scalar_results(functions[f], x);
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
      ASSERT_EQ(plain[i], flushed[i])
          << names[f] << " of " << std::hex << std::bit_cast<std::uint32_t>(x[i]);
    }
  }
}

TEST(ElementaryFloatEnvironment, ArrayResultsDoNotDependOnFlushToZeroOrDenormalsAreZero) {
  const std::vector<float> x = sample_arguments(65521);
  for (const ArrayForm& form : array_forms()) {
    if (!processor::runs(processor::this_processor(), form.needs)) continue;
    for (const ArrayFunction f : {form.functions.exp, form.functions.ln}) {
      const std::vector<std::uint32_t> plain = array_results(f, x);
      std::vector<std::uint32_t> flushed;
      {
        const FlushAndDenormalsAreZero mode;
        flushed = array_results(f, x);
      }
      EXPECT_EQ(plain, flushed) << form.name;
    }
  }
}

#else

TEST(ElementaryFloatEnvironment, ResultsDoNotDependOnFlushToZeroOrDenormalsAreZero) {
  GTEST_SKIP() << "the modes are tested on x86 and AArch64 only";
}

#endif

}  // namespace
}  // namespace gmimp::elementary
