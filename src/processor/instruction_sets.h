// The instruction sets that forms of an operation need, and those this processor runs.
#pragma once

#include <cstdint>
#include <string>

namespace gmimp::processor {

// One bit per instruction set; a form needs a set of them.
using InstructionSets = std::uint32_t;

inline constexpr InstructionSets sse2 = 1u << 0;
inline constexpr InstructionSets avx2 = 1u << 1;
inline constexpr InstructionSets avx512f = 1u << 2;   // AVX-512 Foundation
inline constexpr InstructionSets avx512bw = 1u << 3;  // AVX-512 bytes and words
inline constexpr InstructionSets neon = 1u << 4;      // AArch64's Advanced SIMD
inline constexpr InstructionSets simd128 = 1u << 5;   // WebAssembly's 128-bit SIMD

// The sets this processor and its operating system run, asked once: on x86 those the
// processor reports and whose registers the system saves; on AArch64 Advanced SIMD,
// which every AArch64 processor has; in WebAssembly SIMD128 when the module is built
// with it (an engine without it refuses the module).
InstructionSets this_processor();

// Whether every set of `needed` is one of `sets`.
inline bool runs(InstructionSets sets, InstructionSets needed) { return (needed & ~sets) == 0; }

// The names of the sets, "avx512f avx512bw", in the order of the bits above; "" for none.
std::string instruction_set_names(InstructionSets sets);

// The names of the sets of `needed` that this processor lacks; "" when it runs them all.
std::string lacking_here(InstructionSets needed);

}  // namespace gmimp::processor
