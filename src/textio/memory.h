// Reserving the run's arrays (coefficient rows, distance grid, site list) with the
// memory failures of a failure report that names no unit and no file.
#pragma once

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "textio/failure.h"
#include "textio/platform.h"

namespace gmimp {

// Sizes `array` to `count` elements, each T{} (blank codes, zero reals; none for a
// count of 0 or less). Ends the run with failure 179 when the size in bytes does not fit
// in 32 bits (signed), and with failure 41 when the memory cannot be had.
template <class T>
void reserve_array(std::vector<T>& array, std::int64_t count) {
  if (count <= 0) {
    array.clear();
    return;
  }
  constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
  if (count > largest / static_cast<std::int64_t>(sizeof(T))) memory_failure(failure_array_size);
  const auto size = static_cast<std::size_t>(count);
  try {
    // Capacity first, so that a long array can be advised before its first touch;
    // the elements then get their content.
    array.clear();
    array.reserve(size);
    platform::advise_large_block(array.data(), size * sizeof(T));
    array.resize(size);
  } catch (const std::bad_alloc&) {
    memory_failure(failure_memory);
  } catch (const std::length_error&) {
    memory_failure(failure_memory);
  }
}

}  // namespace gmimp
