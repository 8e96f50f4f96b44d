/*
 * Finds which instruction sets this processor runs, as a bit mask kept for the life of the
 * process, and turns masks into names for messages. On x86 with GCC or Clang the processor is
 * asked at run time; elsewhere the build's target decides.
 */
#include "processor/instruction_sets.h"

#include <array>
#include <string_view>

#include "processor/targets.h"

namespace gmimp::processor {
namespace {

InstructionSets detected() {
#if defined(GMIMP_X86) && (defined(__GNUC__) || defined(__clang__))
  // The compilers' run-time check also asks the operating system whether it saves the
  // AVX and AVX-512 registers (XGETBV).
  __builtin_cpu_init();
  InstructionSets sets = 0;
  if (__builtin_cpu_supports("sse2")) sets |= sse2;
  if (__builtin_cpu_supports("avx2")) sets |= avx2;
  if (__builtin_cpu_supports("avx512f")) sets |= avx512f;
  if (__builtin_cpu_supports("avx512bw")) sets |= avx512bw;
  return sets;
#elif defined(GMIMP_X86)
  return sse2;  // the build asks for SSE arithmetic
#elif defined(GMIMP_AARCH64)
  return neon;
#elif defined(GMIMP_SIMD128_FORMS)
  return simd128;
#else
  return 0;
#endif
}

}  // namespace

InstructionSets this_processor() {
  static const InstructionSets sets = detected();
  return sets;
}

std::string instruction_set_names(InstructionSets sets) {
  // A name's position is its bit number, so the order must follow the constants' shifts: mask 12
  // has bits 2 and 3 and gives "avx512f avx512bw". Bits past the last name are left out.
  constexpr std::array<std::string_view, 6> names = {"sse2",     "avx2", "avx512f",
                                                     "avx512bw", "neon", "simd128"};
  std::string text;
  for (std::size_t bit = 0; bit < names.size(); ++bit) {
    if ((sets & (InstructionSets{1} << bit)) == 0) continue;
    if (!text.empty()) text += ' ';
    text += names[bit];
  }
  return text;
}

std::string lacking_here(InstructionSets needed) {
  return instruction_set_names(needed & ~this_processor());
}

}  // namespace gmimp::processor
