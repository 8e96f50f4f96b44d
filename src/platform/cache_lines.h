// Bytes handed from one core to another through memory rather than through the caches.
#pragma once

#include <cstddef>

#include "processor/targets.h"

#if defined(GMIMP_X86)
#include <emmintrin.h>
#endif

namespace gmimp::platform {

// Writes the bytes [bytes, bytes + size) back to memory and drops their cache lines from
// the caches, for bytes that another core reads once soon after: it then streams them
// from memory, which is faster than fetching each line from the cache of the core that
// wrote them. A hint that changes no byte; does nothing where the processor has no such
// instruction.
inline void write_back_and_evict(const char* bytes, std::size_t size) {
#if defined(GMIMP_X86)
  // Every x86 processor with SSE2 flushes lines of 64 bytes (or more: then a line is flushed
  // twice, to no harm).
  constexpr std::size_t line = 64;
  if (size == 0) return;
  for (std::size_t i = 0; i < size; i += line) _mm_clflush(bytes + i);
  _mm_clflush(bytes + size - 1);
#else
  (void)bytes;
  (void)size;
#endif
}

}  // namespace gmimp::platform
