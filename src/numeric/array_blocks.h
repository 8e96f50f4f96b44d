// The loop of the array forms written out in vector registers (array_avx2.cpp,
// array_simd128.cpp) over their blocks of arguments. A header of templates without a
// target of their own: inlined into the caller, they take its instruction set.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace gmimp::elementary {

template <std::size_t size>
using ArgumentBlock = std::array<float, size>;

// Applies `block` (the results of a whole block of arguments, to y) to x in blocks of
// `size`; where the length is not a multiple of the size, the last block is the last
// `size` arguments, copied before any result is written, so y may be x itself. Fewer
// arguments than a block go one by one through `scalar`.
// REQUIRES: y.size() == x.size().
template <std::size_t size, void (*block)(const ArgumentBlock<size>&, float*),
          float (*scalar)(float)>
[[gnu::always_inline]] inline void apply_in_blocks(std::span<const float> x, std::span<float> y) {
  const std::size_t n = x.size();
  if (n < size) {
    for (std::size_t i = 0; i < n; ++i) y[i] = scalar(x[i]);
    return;
  }
  ArgumentBlock<size> last;
  std::copy_n(x.data() + (n - size), size, last.begin());
  std::size_t start = 0;
  for (; start + size <= n; start += size) {
    ArgumentBlock<size> arguments;
    std::copy_n(x.data() + start, size, arguments.begin());
    block(arguments, y.data() + start);
  }
  if (start != n) block(last, y.data() + (n - size));
}

}  // namespace gmimp::elementary
