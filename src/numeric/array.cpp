// exp and ln over arrays, and the list of their forms (array_forms.h). Blocks of 16
// arguments (8 at the end of an array) go through the binary64 evaluation in a loop
// without branches, which the compiler vectorises; a block with an argument outside the
// main range or a value near a rounding boundary is done again by the scalar function,
// so the results are those of the scalar functions bit for bit.
//
// With GMIMP_AVX_FORMS the block loop is also compiled for AVX-512, without contraction:
// the evaluation is the same sequence of roundings at every vector width.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "numeric/array_avx2.h"
#include "numeric/array_forms.h"
#include "numeric/array_simd128.h"
#include "numeric/elementary.h"
#include "numeric/elementary_detail.h"
#include "numeric/exp_evaluation.h"
#include "numeric/log_evaluation.h"
#include "numeric/rounding.h"
#include "processor/targets.h"

namespace gmimp::elementary {
namespace {

// WebAssembly takes its own forms written out in SIMD128 instead of the compiler's loop.
#if !defined(GMIMP_SIMD128_FORMS)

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

void exp_blocks(std::span<const float> x, std::span<float> y) { apply<ExpFunction>(x, y); }

void ln_blocks(std::span<const float> x, std::span<float> y) { apply<LnFunction>(x, y); }

#if defined(GMIMP_AVX_FORMS)
[[gnu::target("avx512f")]] void exp_blocks_avx512(std::span<const float> x, std::span<float> y) {
  apply<ExpFunction>(x, y);
}

[[gnu::target("avx512f")]] void ln_blocks_avx512(std::span<const float> x, std::span<float> y) {
  apply<LnFunction>(x, y);
}
#endif

#endif  // !GMIMP_SIMD128_FORMS

void exp_each(std::span<const float> x, std::span<float> y) {
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = exp(x[i]);
}

void ln_each(std::span<const float> x, std::span<float> y) {
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = ln(x[i]);
}

constexpr ArrayForm forms[] = {
    {"scalar", 0, {exp_each, ln_each}},
#if defined(GMIMP_X86)
    {"sse2", processor::sse2, {exp_blocks, ln_blocks}},
#elif defined(GMIMP_AARCH64)
    {"neon", processor::neon, {exp_blocks, ln_blocks}},
#elif !defined(GMIMP_SIMD128_FORMS)
    {"blocks", 0, {exp_blocks, ln_blocks}},
#endif
#if defined(GMIMP_AVX_FORMS)
    {"avx2", processor::avx2, {avx2::exp_array, avx2::ln_array}},
    {"avx512", processor::avx512f, {exp_blocks_avx512, ln_blocks_avx512}},
#endif
#if defined(GMIMP_SIMD128_FORMS)
    {"simd128", processor::simd128, {simd128::exp_array, simd128::ln_array}},
#endif
};

}  // namespace

std::span<const ArrayForm> array_forms() { return forms; }

processor::OperationForms array_operation() {
  return processor::operation_forms("arrays", "exp and ln arrays", array_forms());
}

const ArrayForm& chosen_array_form() {
  static const std::size_t index = processor::chosen_form_index(array_operation());
  return forms[index];
}

void exp_array(std::span<const float> x, std::span<float> y) {
  static const auto exp_form = chosen_array_form().functions.exp;
  exp_form(x, y);
}

void ln_array(std::span<const float> x, std::span<float> y) {
  static const auto ln_form = chosen_array_form().functions.ln;
  ln_form(x, y);
}

}  // namespace gmimp::elementary
