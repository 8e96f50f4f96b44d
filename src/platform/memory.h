// Reserving the run's arrays (coefficient rows, distance grid, site list), with the
// memory failures of a report that names no unit and no file.
#pragma once

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "platform/platform.h"
#include "textio/endings.h"
#include "textio/outcome.h"

namespace gmimp {

// The largest array the run may reserve: its size in bytes must fit in 32 bits (signed).
inline constexpr std::int64_t largest_array_bytes = std::numeric_limits<std::int32_t>::max();

// Sizes `array` to `count` elements, each T{} (blank codes, zero reals; none for a
// count of 0 or less). Fails with 179 when the size in bytes does not fit in 32 bits
// (signed), and with 41 when the memory cannot be had or is more than `memory_limit`
// bytes (a run may be given less memory than the system has).
template <class T>
Outcome reserve_array(std::vector<T>& array, std::int64_t count,
                      std::int64_t memory_limit = largest_array_bytes) {
  array.clear();
  if (count <= 0) return Outcome::go_on();
  constexpr auto element = static_cast<std::int64_t>(sizeof(T));
  if (count > largest_array_bytes / element) return Outcome::failure(failure_array_size);
  if (count > memory_limit / element) return Outcome::failure(failure_memory);
  const auto size = static_cast<std::size_t>(count);
  // Capacity first, so that a long array can be advised before its first touch; the
  // elements then get their content. A refusal is failure 41.
#if defined(__cpp_exceptions)
  // The vector's own request, its refusal caught. (A block asked for and given back
  // first would make the C library keep every smaller block freed afterwards, such as
  // those the site readers leave, instead of returning it to the system.)
  try {
    array.reserve(size);
  } catch (const std::bad_alloc&) {
    return Outcome::failure(failure_memory);
  }
#else
  // Without exceptions the block is first asked for without one and given back: the
  // vector then takes a block of the same size, which the allocator hands out again, for
  // nothing else allocates in between.
  void* trial = ::operator new(size * sizeof(T), std::nothrow);
  if (trial == nullptr) return Outcome::failure(failure_memory);
  ::operator delete(trial);
  array.reserve(size);
#endif
  platform::advise_large_block(array.data(), size * sizeof(T));
  array.resize(size);
  return Outcome::go_on();
}

}  // namespace gmimp
