#include "model/float_environment.h"

#if defined(__x86_64__) || defined(_M_X64) || defined(__SSE2__) || \
    (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <xmmintrin.h>
#define GMIMP_FTZ_MXCSR 1
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
#include <cstdint>
#define GMIMP_FTZ_FPCR 1
#endif

namespace gmimp {
namespace {

#if defined(GMIMP_FTZ_FPCR)
constexpr std::uint64_t flush_to_zero_bit = std::uint64_t{1} << 24;  // FPCR.FZ

std::uint64_t read_fpcr() {
  std::uint64_t fpcr = 0;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
  return fpcr;
}

void write_fpcr(std::uint64_t fpcr) { __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr)); }
#endif

bool flush_to_zero_on() {
#if defined(GMIMP_FTZ_MXCSR)
  return (_mm_getcsr() & _MM_FLUSH_ZERO_MASK) == _MM_FLUSH_ZERO_ON;
#elif defined(GMIMP_FTZ_FPCR)
  return (read_fpcr() & flush_to_zero_bit) != 0;
#else
  return false;
#endif
}

void disable_flush_to_zero() {
#if defined(GMIMP_FTZ_MXCSR)
  _mm_setcsr(_mm_getcsr() & ~_MM_FLUSH_ZERO_MASK);
#elif defined(GMIMP_FTZ_FPCR)
  write_fpcr(read_fpcr() & ~flush_to_zero_bit);
#endif
}

}  // namespace

void enable_flush_to_zero() {
#if defined(GMIMP_FTZ_MXCSR)
  // Binary32 arithmetic runs in SSE registers (the build asks for SSE arithmetic on
  // 32-bit x86 too), so the MXCSR mode governs every operation of the model.
  _mm_setcsr(_mm_getcsr() | _MM_FLUSH_ZERO_ON);
#elif defined(GMIMP_FTZ_FPCR)
  write_fpcr(read_fpcr() | flush_to_zero_bit);
#else
  // No portable way to set the mode is known here: subnormal results are kept, and
  // flush_to_zero_supported() says so.
#endif
}

bool flush_to_zero_supported() {
#if defined(GMIMP_FTZ_MXCSR) || defined(GMIMP_FTZ_FPCR)
  return true;
#else
  return false;
#endif
}

ScopedFlushToZero::ScopedFlushToZero() : was_on_(flush_to_zero_on()) { enable_flush_to_zero(); }

ScopedFlushToZero::~ScopedFlushToZero() {
  if (!was_on_) disable_flush_to_zero();
}

}  // namespace gmimp
