#include "platform/float_environment.h"

#include <cstdint>
#include <utility>

#include "processor/targets.h"

#if defined(GMIMP_X86)
#include <xmmintrin.h>
#endif

namespace gmimp {
namespace {

#if defined(GMIMP_X86)
// Binary32 arithmetic runs in SSE registers (the build asks for SSE arithmetic on 32-bit
// x86 too), so MXCSR governs every operation of the model. Its low six bits are the
// exception flags; the rest are modes.
constexpr std::uint32_t exception_flags = 0x003F;
// Every exception masked (0x1F80), rounding to nearest (RC = 00), DAZ (bit 6) clear,
// FTZ (bit 15) set.
constexpr std::uint32_t program_modes = 0x1F80 | _MM_FLUSH_ZERO_ON;

std::uint64_t read_modes() { return _mm_getcsr() & ~exception_flags; }

void write_modes(std::uint64_t modes) {
  _mm_setcsr((_mm_getcsr() & exception_flags) | static_cast<std::uint32_t>(modes));
}

std::uint64_t with_program_modes(std::uint64_t /*modes*/) { return program_modes; }
#elif defined(GMIMP_AARCH64)
// FPCR holds only modes (the flags are in FPSR). The program's: every trap disabled,
// rounding to nearest, FZ (and FZ16, AH) clear, default NaNs off: IEEE arithmetic with
// subnormals.
constexpr std::uint64_t trap_enables = 0x9F00;                   // IOE DZE OFE UFE IXE, IDE
constexpr std::uint64_t rounding_mode = std::uint64_t{3} << 22;  // RMode, 00: to nearest
constexpr std::uint64_t flush_modes = std::uint64_t{1} << 24 |   // FZ
                                      std::uint64_t{1} << 19 |   // FZ16
                                      std::uint64_t{1} << 1;     // AH (FEAT_AFP)
constexpr std::uint64_t default_nan = std::uint64_t{1} << 25;    // DN

std::uint64_t read_modes() {
  std::uint64_t fpcr = 0;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
  return fpcr;
}

void write_modes(std::uint64_t fpcr) { __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr)); }

std::uint64_t with_program_modes(std::uint64_t fpcr) {
  return fpcr & ~(trap_enables | rounding_mode | flush_modes | default_nan);
}
#else
// No portable way to set the modes is known here (WebAssembly has none): the platform's
// own are kept, IEEE arithmetic with subnormals.
std::uint64_t read_modes() { return 0; }
void write_modes(std::uint64_t /*modes*/) {}
std::uint64_t with_program_modes(std::uint64_t modes) { return modes; }
#endif

}  // namespace

void enter_program_float_environment() { write_modes(with_program_modes(read_modes())); }

bool program_environment_flushes() {
#if defined(GMIMP_X86)
  return true;
#else
  return false;
#endif
}

ScopedProgramFloatEnvironment::ScopedProgramFloatEnvironment() : saved_modes_(read_modes()) {
  write_modes(with_program_modes(saved_modes_));
}

ScopedProgramFloatEnvironment::~ScopedProgramFloatEnvironment() { write_modes(saved_modes_); }

#if !defined(GMIMP_NO_THREADS)
std::thread start_computing_thread(std::function<void()> work) {
  return std::thread([work = std::move(work)] {
    enter_program_float_environment();
    work();
  });
}
#endif

}  // namespace gmimp
