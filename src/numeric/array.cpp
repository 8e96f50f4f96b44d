// exp and ln over arrays. Blocks of 16 arguments (8 at the end of an array) go through
// the binary64 evaluation in a loop without branches, which the compiler vectorises; a
// block with an argument outside the main range or a value near a rounding boundary is
// done again by the scalar function, so the results are those of the scalar functions
// bit for bit.
//
// On x86-64 with GCC or Clang (ELF targets, whose loader picks a version at run time)
// the block loop is also compiled for AVX-512, without contraction: the evaluation is the
// same sequence of roundings at every vector width. A processor with AVX2 but not AVX-512
// takes the forms written out in AVX2 (array_avx2.h), faster than the compilers' AVX2
// version of this loop; WebAssembly with SIMD128 those written out in its 128-bit lanes
// (array_simd128.h).
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "numeric/array_avx2.h"
#include "numeric/array_simd128.h"
#include "numeric/elementary.h"
#include "numeric/elementary_detail.h"
#include "numeric/exp_evaluation.h"
#include "numeric/log_evaluation.h"
#include "numeric/rounding.h"

#if defined(GMIMP_ARRAY_AVX2)
#define GMIMP_ARRAY_VERSIONS __attribute__((target_clones("avx512f", "default")))
#else
#define GMIMP_ARRAY_VERSIONS
#endif

namespace gmimp::elementary {
namespace {

// Blocks of 16 arguments, and of 8 for the end of an array.
constexpr std::size_t block_size = 16;
constexpr std::size_t short_block_size = 8;
template <std::size_t size>
using Block = std::array<float, size>;

// `bits` where `keep`, else those of 1, chosen by a mask: the compilers vectorise that,
// not a conditional of floats.
inline std::uint32_t kept_or_one(std::uint32_t bits, bool keep) {
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(keep);
  return (bits & mask) | (0x3f800000u & ~mask);
}

// One block of exp: y from the main-range evaluation; returns whether any element needs
// the scalar function. Arguments outside the main range are evaluated as 1 (and redone).
template <std::size_t size>
[[gnu::always_inline]] inline bool exp_block(const Block<size>& x, Block<size>& y) {
  unsigned redo = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x[i]);
    const bool main = detail::exp_main_range(bits & 0x7fffffffu);
    const double v = detail::exp_value(std::bit_cast<float>(kept_or_one(bits, main)));
    y[i] = detail::to_binary32(v);
    redo |= static_cast<unsigned>(!main) |
            static_cast<unsigned>(detail::near_rounding_boundary(v, detail::exp_error_ulps));
  }
  return redo != 0;
}

// The same for ln: arguments that are not positive normal numbers are evaluated as 1.
template <std::size_t size>
[[gnu::always_inline]] inline bool ln_block(const Block<size>& x, Block<size>& y) {
  unsigned redo = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x[i]);
    const bool main = detail::positive_normal(bits);
    const double v = detail::ln_value(kept_or_one(bits, main));
    y[i] = detail::to_binary32(v);
    redo |= static_cast<unsigned>(!main) |
            static_cast<unsigned>(detail::near_rounding_boundary(v, detail::ln_error_ulps));
  }
  return redo != 0;
}

// What a block function is: its evaluation of a block of each size, and the scalar
// function that redoes a block where the evaluation says so.
struct ExpFunction {
  template <std::size_t size>
  static bool block(const Block<size>& x, Block<size>& y) {
    return exp_block<size>(x, y);
  }
  static float scalar(float x) { return exp(x); }
};

struct LnFunction {
  template <std::size_t size>
  static bool block(const Block<size>& x, Block<size>& y) {
    return ln_block<size>(x, y);
  }
  static float scalar(float x) { return ln(x); }
};

// The block of the `size` arguments at x, results to y, done again by the scalar
// function where the evaluation says so. The results are made in a block of their own,
// which the compilers know aliases nothing.
template <class Function, std::size_t size>
[[gnu::always_inline]] inline void apply_block(const Block<size>& arguments, float* y) {
  Block<size> results;
  if (Function::template block<size>(arguments, results)) [[unlikely]] {
    for (std::size_t i = 0; i < size; ++i) results[i] = Function::scalar(arguments[i]);
  }
  std::copy_n(results.begin(), size, y);
}

template <class Function, std::size_t size>
[[gnu::always_inline]] inline void apply_block_at(std::span<const float> x, std::size_t start,
                                                  std::span<float> y) {
  Block<size> arguments;
  std::copy_n(x.data() + start, size, arguments.begin());
  apply_block<Function, size>(arguments, y.data() + start);
}

// Applies the function to x in blocks of 16. Where the length is not a multiple of 16,
// the array ends with a block over its last 16 arguments, or over its last 8 where at
// most 8 are left, overlapping the block before it, whose results it writes again with
// the same bits; its arguments are copied before any result is written, so y may be x
// itself. Fewer than 8 arguments go one by one.
template <class Function>
[[gnu::always_inline]] inline void apply(std::span<const float> x, std::span<float> y) {
  const std::size_t n = x.size();
  if (n < short_block_size) {
    for (std::size_t i = 0; i < n; ++i) y[i] = Function::scalar(x[i]);
    return;
  }
  if (n < block_size) {
    Block<short_block_size> last;
    std::copy_n(x.data() + (n - short_block_size), short_block_size, last.begin());
    apply_block_at<Function, short_block_size>(x, 0, y);
    return apply_block<Function, short_block_size>(last, y.data() + (n - short_block_size));
  }
  const std::size_t whole = n - n % block_size;
  const std::size_t left = n - whole;
  Block<block_size> last;
  std::copy_n(x.data() + (n - block_size), block_size, last.begin());
  for (std::size_t start = 0; start < whole; start += block_size) {
    apply_block_at<Function, block_size>(x, start, y);
  }
  if (left == 0) return;
  if (left <= short_block_size) {
    Block<short_block_size> tail;
    std::copy_n(last.end() - short_block_size, short_block_size, tail.begin());
    return apply_block<Function, short_block_size>(tail, y.data() + (n - short_block_size));
  }
  apply_block<Function, block_size>(last, y.data() + (n - block_size));
}

GMIMP_ARRAY_VERSIONS void exp_blocks(std::span<const float> x, std::span<float> y) {
  apply<ExpFunction>(x, y);
}

GMIMP_ARRAY_VERSIONS void ln_blocks(std::span<const float> x, std::span<float> y) {
  apply<LnFunction>(x, y);
}

}  // namespace

#if defined(GMIMP_ARRAY_AVX2)
namespace {

// Whether the forms written out in AVX2 are the ones to take: where AVX2 is the widest
// the processor has.
bool avx2_is_widest() {
  return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("avx512f") == 0;
}

}  // namespace
#endif

void exp_array(std::span<const float> x, std::span<float> y) {
#if defined(GMIMP_ARRAY_AVX2)
  static const bool avx2 = avx2_is_widest();
  if (avx2) return avx2::exp_array(x, y);
#endif
#if defined(GMIMP_ARRAY_SIMD128)
  return simd128::exp_array(x, y);
#endif
  exp_blocks(x, y);
}

void ln_array(std::span<const float> x, std::span<float> y) {
#if defined(GMIMP_ARRAY_AVX2)
  static const bool avx2 = avx2_is_widest();
  if (avx2) return avx2::ln_array(x, y);
#endif
#if defined(GMIMP_ARRAY_SIMD128)
  return simd128::ln_array(x, y);
#endif
  ln_blocks(x, y);
}

}  // namespace gmimp::elementary
