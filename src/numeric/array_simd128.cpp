// Blocks of 8 arguments, four registers of two binary64 lanes for each half. The
// evaluations are those of exp_value and ln_value in the same order of operations,
// without contraction (SIMD128 has no fused operations), so each lane gives the bits of
// the scalar evaluation; a block with an argument outside the main range or a value near
// a rounding boundary is done again by the scalar function, as in array.cpp. Table
// entries are loaded one lane at a time, by an index the lane's arguments give (ln) or
// its reduction leaves in its low bits (exp).
#include "numeric/array_simd128.h"

#if defined(GMIMP_SIMD128_FORMS)

#include <wasm_simd128.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "numeric/array_blocks.h"
#include "numeric/elementary.h"
#include "numeric/elementary_detail.h"
#include "numeric/elementary_tables.h"
#include "numeric/exp_evaluation.h"
#include "numeric/log_evaluation.h"

namespace gmimp::elementary::simd128 {
namespace {

namespace tables = elementary::tables;

constexpr std::size_t block_size = 8;
using Block = ArgumentBlock<block_size>;

// What a block finds that sends it to the scalar function: lanes of arguments outside
// the main range (32-bit lanes) and of values near a rounding boundary (the low 32 bits of
// 64-bit lanes).
struct Redo {
  v128_t beyond = wasm_i32x4_const_splat(0);
  v128_t near = wasm_i32x4_const_splat(0);
  bool any() const {
    return wasm_v128_any_true(
        wasm_v128_or(beyond, wasm_v128_and(near, wasm_i32x4_const(-1, 0, -1, 0))));
  }
};

// All ones in the lanes whose 32 bits, as an unsigned number, lie outside [low, high]:
// value − low beyond high − low, compared as signed numbers offset by 2^31 (SIMD128's
// unsigned comparison takes the engines several instructions).
inline v128_t outside(v128_t value, std::uint32_t low, std::uint32_t high) {
  const v128_t offset = wasm_i32x4_sub(value, wasm_u32x4_splat(low ^ 0x80000000u));
  return wasm_i32x4_gt(offset, wasm_u32x4_splat((high - low) ^ 0x80000000u));
}

// Where two binary64 values lie within `ulps` of a binary32 rounding boundary:
// near_rounding_boundary of rounding.h, lane by lane (the low 29 bits of each lane, in the
// low 32-bit half; the high halves are masked off by Redo::any).
inline v128_t near_boundaries(v128_t v, int ulps) {
  const v128_t low =
      wasm_v128_and(wasm_i64x2_add(v, wasm_i64x2_splat(ulps - (std::int64_t{1} << 28))),
                    wasm_i64x2_const_splat((std::int64_t{1} << 29) - 1));
  return wasm_i32x4_lt(low, wasm_i32x4_splat(2 * ulps + 1));
}

// The low and the high two lanes of a register of four binary32 values, in binary64.
inline v128_t low_pair(v128_t x) { return wasm_f64x2_promote_low_f32x4(x); }
inline v128_t high_pair(v128_t x) {
  return wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(x, x, 2, 3, 2, 3));
}

// Two binary64 lanes rounded to binary32, in the low and the high half of a register.
inline v128_t joined(v128_t low, v128_t high) {
  return wasm_i64x2_shuffle(wasm_f32x4_demote_f64x2_zero(low), wasm_f32x4_demote_f64x2_zero(high),
                            0, 2);
}

// exp_value of two lanes.
inline v128_t exp2(v128_t xd, Redo& redo) {
  const v128_t shift = wasm_f64x2_const_splat(detail::round_shift);
  const v128_t k_shifted =
      wasm_f64x2_add(wasm_f64x2_mul(xd, wasm_f64x2_const_splat(tables::exp_steps_per_ln2)), shift);
  const v128_t k = wasm_f64x2_sub(k_shifted, shift);
  const v128_t r = wasm_f64x2_sub(
      wasm_f64x2_sub(xd, wasm_f64x2_mul(k, wasm_f64x2_const_splat(tables::exp_step_hi))),
      wasm_f64x2_mul(k, wasm_f64x2_const_splat(tables::exp_step_lo)));
  // scaled_exp: the table entry of k % 256 plus k << 44, then 2^(k/256) · e^r.
  const v128_t entries =
      wasm_u64x2_make(tables::exp_scale[wasm_u32x4_extract_lane(k_shifted, 0) % 256],
                      tables::exp_scale[wasm_u32x4_extract_lane(k_shifted, 2) % 256]);
  const v128_t s = wasm_i64x2_add(entries, wasm_i64x2_shl(k_shifted, 44));
  const v128_t r2 = wasm_f64x2_mul(r, r);
  const v128_t p =
      wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_const_splat(0.5),
                                    wasm_f64x2_mul(r, wasm_f64x2_const_splat(tables::exp_c3))),
                     wasm_f64x2_mul(r2, wasm_f64x2_const_splat(tables::exp_c4)));
  const v128_t q = wasm_f64x2_add(r, wasm_f64x2_mul(r2, p));
  const v128_t v = wasm_f64x2_add(s, wasm_f64x2_mul(s, q));
  redo.near = wasm_v128_or(redo.near, near_boundaries(v, detail::exp_error_ulps));
  return v;
}

// Four lanes of exp.
inline v128_t exp4(v128_t x, Redo& redo) {
  // The main range of exp_main_range; other arguments are evaluated as 1 and redone.
  const v128_t beyond =
      outside(wasm_v128_and(x, wasm_i32x4_const_splat(0x7fffffff)), 0x33000000u, 0x42ae0000u);
  redo.beyond = wasm_v128_or(redo.beyond, beyond);
  const v128_t kept = wasm_v128_bitselect(wasm_f32x4_const_splat(1.0f), x, beyond);
  return joined(exp2(low_pair(kept), redo), exp2(high_pair(kept), redo));
}

// ln_value of two lanes from their e, z and table indices.
inline v128_t ln2(v128_t e, v128_t z, std::uint32_t i0, std::uint32_t i1, Redo& redo) {
  const tables::LnEntry& a = tables::ln_table[i0];
  const tables::LnEntry& b = tables::ln_table[i1];
  // inv_c and ln_c_hi of an entry lie side by side.
  const v128_t a_front = wasm_v128_load(&a.inv_c);
  const v128_t b_front = wasm_v128_load(&b.inv_c);
  const v128_t inv_c = wasm_i64x2_shuffle(a_front, b_front, 0, 2);
  const v128_t c_hi = wasm_i64x2_shuffle(a_front, b_front, 1, 3);
  const v128_t c_lo = wasm_f64x2_make(a.ln_c_lo, b.ln_c_lo);
  const v128_t r = wasm_f64x2_sub(wasm_f64x2_mul(z, inv_c), wasm_f64x2_const_splat(1.0));
  const v128_t sum =
      wasm_f64x2_add(wasm_f64x2_mul(e, wasm_f64x2_const_splat(tables::ln2_hi)), c_hi);
  const v128_t head = wasm_f64x2_add(sum, r);
  const v128_t tail =
      wasm_f64x2_add(wasm_f64x2_mul(e, wasm_f64x2_const_splat(tables::ln2_lo)), c_lo);
  const v128_t r2 = wasm_f64x2_mul(r, r);
  const v128_t r4 = wasm_f64x2_mul(r2, r2);
  const v128_t low = wasm_f64x2_add(
      tail,
      wasm_f64x2_mul(r2, wasm_f64x2_add(wasm_f64x2_const_splat(tables::ln_c2),
                                        wasm_f64x2_mul(r, wasm_f64x2_const_splat(tables::ln_c3)))));
  const v128_t high = wasm_f64x2_mul(
      r4, wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_const_splat(tables::ln_c4),
                                        wasm_f64x2_mul(r, wasm_f64x2_const_splat(tables::ln_c5))),
                         wasm_f64x2_mul(r2, wasm_f64x2_const_splat(tables::ln_c6))));
  const v128_t v = wasm_f64x2_add(head, wasm_f64x2_add(low, high));
  redo.near = wasm_v128_or(redo.near, near_boundaries(v, detail::ln_error_ulps));
  return v;
}

// Four lanes of ln.
inline v128_t ln4(v128_t x, Redo& redo) {
  // positive_normal; other arguments are evaluated as 1 and redone.
  const v128_t beyond = outside(x, detail::smallest_normal_bits, detail::infinity_bits - 1);
  redo.beyond = wasm_v128_or(redo.beyond, beyond);
  const v128_t bits = wasm_v128_bitselect(wasm_f32x4_const_splat(1.0f), x, beyond);
  // reduce: e, the index i and z.
  const v128_t shifted = wasm_i32x4_sub(bits, wasm_u32x4_const_splat(detail::z_offset));
  const v128_t e = wasm_i32x4_shr(shifted, 23);
  const v128_t z_bits =
      wasm_i32x4_sub(bits, wasm_v128_and(shifted, wasm_u32x4_const_splat(0xff800000u)));
  const v128_t index = wasm_v128_and(wasm_u32x4_shr(shifted, 15), wasm_u32x4_const_splat(0xff));
  const v128_t low =
      ln2(wasm_f64x2_convert_low_i32x4(e), low_pair(z_bits), wasm_u32x4_extract_lane(index, 0),
          wasm_u32x4_extract_lane(index, 1), redo);
  const v128_t high =
      ln2(wasm_f64x2_convert_low_i32x4(wasm_i32x4_shuffle(e, e, 2, 3, 2, 3)), high_pair(z_bits),
          wasm_u32x4_extract_lane(index, 2), wasm_u32x4_extract_lane(index, 3), redo);
  return joined(low, high);
}

// The block of 8 arguments, results to y, done again by `scalar` where a lane says so.
template <v128_t (*four)(v128_t, Redo&), float (*scalar)(float)>
[[gnu::always_inline]] inline void apply_block(const Block& arguments, float* y) {
  Redo redo;
  const v128_t first = four(wasm_v128_load(arguments.data()), redo);
  const v128_t second = four(wasm_v128_load(arguments.data() + 4), redo);
  if (redo.any()) [[unlikely]] {
    for (std::size_t i = 0; i < block_size; ++i) y[i] = scalar(arguments[i]);
    return;
  }
  wasm_v128_store(y, first);
  wasm_v128_store(y + 4, second);
}

}  // namespace

void exp_array(std::span<const float> x, std::span<float> y) {
  apply_in_blocks<block_size, apply_block<exp4, elementary::exp>, elementary::exp>(x, y);
}

void ln_array(std::span<const float> x, std::span<float> y) {
  apply_in_blocks<block_size, apply_block<ln4, elementary::ln>, elementary::ln>(x, y);
}

}  // namespace gmimp::elementary::simd128

#endif
