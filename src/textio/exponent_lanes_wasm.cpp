// E15.7 fields in WebAssembly's SIMD128 lanes, four values a step, by the method of
// exponent_lane_tables.h: the binary64 steps in two registers of two lanes, the digits
// and characters in 32- and 16-bit lanes of one.
//
// The engines turn SIMD128's 64-bit integer products and its saturating conversions into
// several instructions each, so the integers come from the binary64 lanes as the low bits
// of a sum with 2^52: r, the integer nearest to y, is (y + 2^52) − 2^52, and
// A = floor(r / 1000) is floor(r × 0.001) (exactly: 0.001 rounded to binary64 is above
// 1/1000, and r / 1000 is at least 1/1000 below the next integer). The digits
// r = 1000 A + B are then split as A and 10 B below 10^4: by 100 in 32-bit lanes,
// (v × 5243) >> 19, exact below 43699 (SIMD128 has no high half of a 16-bit product), and
// by 10 in 16-bit lanes, (v × 103) >> 10, exact below 179.
//
// Unlike SSE2, a step is one group: two groups stage by stage need more registers than
// the engines have on x86-64, and take longer.
#include "textio/exponent_lanes.h"

#if defined(GMIMP_SIMD128_FORMS)

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

#include "textio/exponent_lane_tables.h"

namespace gmimp::exponent_lanes {
namespace {

// What a group carries from stage to stage.
struct Group4 {
  v128_t bits;
  v128_t y[2];               // binary64
  v128_t exponent_parts[2];  // of k0 and k0 + 1, a 64-bit lane a value
  v128_t higher[2];          // all ones where the exponent is k0 + 1, a 64-bit lane a value
  v128_t sure;               // all ones where the lanes make the field, a 32-bit lane a value
  v128_t r;                  // the digits, a 32-bit lane a value
  v128_t A;                  // r / 1000
  v128_t images[4];
};

inline void load_group(Group4& g, const float* values) {
  g.bits = wasm_v128_load(values);
  const v128_t magnitude = wasm_v128_and(g.bits, wasm_i32x4_const_splat(0x7FFFFFFF));
  std::uint32_t index[4];
#pragma clang loop unroll(full)
  for (int i = 0; i < 4; ++i) index[i] = top_bits_of(values + i);
  const v128_t x[2] = {
      wasm_f64x2_promote_low_f32x4(magnitude),
      wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(magnitude, magnitude, 2, 3, 2, 3))};
#pragma clang loop unroll(full)
  for (std::ptrdiff_t h = 0; h < 2; ++h) {
    const std::uint32_t* q = index + 2 * h;
    g.y[h] = wasm_f64x2_mul(x[h], wasm_f64x2_make(scales[q[0]], scales[q[1]]));
    g.exponent_parts[h] = wasm_u64x2_make(exponent_parts[q[0]], exponent_parts[q[1]]);
  }
}

// r of two lanes, as r + 2^52, whose low 32 bits are r; `sure` all ones where r is the
// correctly rounded digits.
inline v128_t round_pair(Group4& g, int h, v128_t& r, v128_t& sure) {
  const v128_t over = wasm_f64x2_ge(g.y[h], wasm_f64x2_const_splat(ten_to_seven));
  const v128_t y =
      wasm_v128_bitselect(wasm_f64x2_mul(g.y[h], wasm_f64x2_const_splat(0.1)), g.y[h], over);
  const v128_t shifted = wasm_f64x2_add(y, wasm_f64x2_const_splat(two_52));
  r = wasm_f64x2_sub(shifted, wasm_f64x2_const_splat(two_52));
  const v128_t d = wasm_f64x2_abs(wasm_f64x2_sub(y, r));
  // False for NaN: the lanes of zeros, subnormals, infinities and NaN are never sure.
  sure = wasm_v128_andnot(wasm_f64x2_le(d, wasm_f64x2_const_splat(0.5 - margin)),
                          wasm_f64x2_eq(r, wasm_f64x2_const_splat(ten_to_seven)));
  g.higher[h] = over;
  return shifted;
}

// floor(r / 1000) of two lanes plus 2^52.
inline v128_t thousands(v128_t r) {
  return wasm_f64x2_add(wasm_f64x2_floor(wasm_f64x2_mul(r, wasm_f64x2_const_splat(0.001))),
                        wasm_f64x2_const_splat(two_52));
}

// The low 32 bits of the four 64-bit lanes of two registers.
inline v128_t low_halves(v128_t a, v128_t b) { return wasm_i32x4_shuffle(a, b, 0, 2, 4, 6); }

inline void round_group(Group4& g) {
  v128_t r[2];
  v128_t sure[2];
  const v128_t shifted0 = round_pair(g, 0, r[0], sure[0]);
  const v128_t shifted1 = round_pair(g, 1, r[1], sure[1]);
  g.r = low_halves(shifted0, shifted1);
  g.A = low_halves(thousands(r[0]), thousands(r[1]));
  g.sure = low_halves(sure[0], sure[1]);
}

// The exponent part of k0 or of k0 + 1 of each value, in 32-bit lanes.
inline v128_t exponent_parts_of(const Group4& g) {
  v128_t chosen[2];
#pragma clang loop unroll(full)
  for (int h = 0; h < 2; ++h) {
    chosen[h] = wasm_v128_bitselect(wasm_u64x2_shr(g.exponent_parts[h], 32), g.exponent_parts[h],
                                    g.higher[h]);
  }
  return low_halves(chosen[0], chosen[1]);
}

// Two ASCII digits in each 16-bit lane of a number below 100, the tens first, less '0'.
inline v128_t two_digits(v128_t v) {
  const v128_t tens = wasm_u16x8_shr(wasm_i16x8_mul(v, wasm_i16x8_const_splat(103)), 10);
  const v128_t units = wasm_i16x8_sub(v, wasm_i16x8_mul(tens, wasm_i16x8_const_splat(10)));
  return wasm_v128_or(tens, wasm_i16x8_shl(units, 8));
}

// The 16-byte image of each field: "  0." or " -0.", the four digits of A, the three of
// B and E, then the exponent part.
inline void field_images(Group4& g) {
  const v128_t A = g.A;
  const v128_t B10 = wasm_i32x4_sub(wasm_i32x4_mul(g.r, wasm_i32x4_const_splat(10)),
                                    wasm_i32x4_mul(A, wasm_i32x4_const_splat(10000)));
  const v128_t divided_A = wasm_u32x4_shr(wasm_i32x4_mul(A, wasm_i32x4_const_splat(5243)), 19);
  const v128_t divided_B10 = wasm_u32x4_shr(wasm_i32x4_mul(B10, wasm_i32x4_const_splat(5243)), 19);
  // 16-bit lanes: A of the four values, then 10 B.
  const v128_t x = wasm_i16x8_narrow_i32x4(A, B10);
  const v128_t hundreds = wasm_i16x8_narrow_i32x4(divided_A, divided_B10);
  const v128_t rest = wasm_i16x8_sub(x, wasm_i16x8_mul(hundreds, wasm_i16x8_const_splat(100)));
  const v128_t first =
      wasm_i32x4_add(two_digits(wasm_i16x8_shuffle(hundreds, rest, 0, 8, 1, 9, 2, 10, 3, 11)),
                     wasm_i32x4_const_splat(0x30303030));
  // The last digit of 10 B is 0: 'E' takes its place.
  const v128_t second =
      wasm_i32x4_add(two_digits(wasm_i16x8_shuffle(hundreds, rest, 4, 12, 5, 13, 6, 14, 7, 15)),
                     wasm_i32x4_const_splat(0x45303030));
  const v128_t prefix =
      wasm_i32x4_add(wasm_v128_and(wasm_i32x4_shr(g.bits, 31), wasm_i32x4_const_splat(0x0D00)),
                     wasm_i32x4_const_splat(0x2E302020));
  const v128_t suffix = exponent_parts_of(g);
  const v128_t low = wasm_i32x4_shuffle(prefix, first, 0, 4, 1, 5);
  const v128_t high = wasm_i32x4_shuffle(second, suffix, 0, 4, 1, 5);
  const v128_t low2 = wasm_i32x4_shuffle(prefix, first, 2, 6, 3, 7);
  const v128_t high2 = wasm_i32x4_shuffle(second, suffix, 2, 6, 3, 7);
  g.images[0] = wasm_i64x2_shuffle(low, high, 0, 2);
  g.images[1] = wasm_i64x2_shuffle(low, high, 1, 3);
  g.images[2] = wasm_i64x2_shuffle(low2, high2, 0, 2);
  g.images[3] = wasm_i64x2_shuffle(low2, high2, 1, 3);
}

inline void store_field(char* out, v128_t image) { wasm_v128_store(out, image); }

// The 15 bytes of a field alone, without the blank after it.
inline void store_last_field(char* out, v128_t image) {
  wasm_v128_store64_lane(out, image, 0);
  wasm_v128_store64_lane(
      out + 7,
      wasm_i8x16_shuffle(image, image, 7, 8, 9, 10, 11, 12, 13, 14, 7, 8, 9, 10, 11, 12, 13, 14),
      0);
}

// The fields of four values from `out` on; with `room_after`, the blank after the last
// one is written too.
template <bool room_after>
[[gnu::always_inline]] inline void simd128_step(char* out, const float* values) {
  Group4 g;
  load_group(g, values);
  round_group(g);
  field_images(g);
#pragma clang loop unroll(full)
  for (int i = 0; i < 3; ++i) store_field(out + i * field_width, g.images[i]);
  if (room_after) {
    store_field(out + 3 * field_width, g.images[3]);
  } else {
    store_last_field(out + 3 * field_width, g.images[3]);
  }
  const unsigned left = ~wasm_i32x4_bitmask(g.sure) & 0xFu;
  if (left != 0) [[unlikely]] {
    edit_left(out, values, left);
  }
}

}  // namespace

// Steps of four values; each writes the blank after its fields, which the next step
// writes again. The last step ends at the last field, over the fields of the step before
// it where the count is not a multiple of four, with the same bytes.
void fields_simd128(char* out, std::span<const float> values) {
  constexpr std::size_t lanes = 4;
  const std::size_t n = values.size();
  if (n < lanes) return short_step<lanes>(out, values, simd128_step<false>);
  for (std::size_t i = 0; i + lanes < n; i += lanes) {
    simd128_step<true>(out + i * field_bytes, values.data() + i);
  }
  simd128_step<false>(out + (n - lanes) * field_bytes, values.data() + (n - lanes));
}

}  // namespace gmimp::exponent_lanes

#endif
