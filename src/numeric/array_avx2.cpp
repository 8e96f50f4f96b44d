// Blocks of 8 arguments in two registers of four binary64 lanes. The evaluations are those
// of exp_value and ln_value in the same order of operations, without contraction, so each
// lane gives the bits of the scalar evaluation; a block with an argument outside the main
// range or a value near a rounding boundary is done again by the scalar function, as in
// array.cpp. Table entries are loaded one lane at a time, by an index the lane's
// arguments give (ln) or its reduction stores (exp).
#include "numeric/array_avx2.h"

#if defined(GMIMP_AVX_FORMS)

#include <immintrin.h>

#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "numeric/array_blocks.h"
#include "numeric/elementary.h"
#include "numeric/elementary_detail.h"
#include "numeric/elementary_tables.h"
#include "numeric/exp_evaluation.h"
#include "numeric/log_evaluation.h"

#define GMIMP_AVX2 __attribute__((target("avx2")))

namespace gmimp::elementary::avx2 {
namespace {

namespace tables = elementary::tables;

constexpr std::size_t block_size = 8;
using Block = ArgumentBlock<block_size>;

// All ones in the lanes whose 32 bits, as an unsigned number, lie outside [low, high].
GMIMP_AVX2 inline __m128i outside(__m128i value, std::uint32_t low, std::uint32_t high) {
  const __m128i offset = _mm_xor_si128(_mm_sub_epi32(value, _mm_set1_epi32(static_cast<int>(low))),
                                       _mm_set1_epi32(INT_MIN));
  return _mm_cmpgt_epi32(offset, _mm_set1_epi32(static_cast<int>((high - low) ^ 0x80000000u)));
}

// The lanes (bits 0 to 3) of binary64 values within `ulps` of a binary32 rounding
// boundary: near_rounding_boundary of rounding.h, lane by lane.
GMIMP_AVX2 inline int near_boundaries(__m256d v, int ulps) {
  const __m256i low = _mm256_and_si256(
      _mm256_add_epi64(_mm256_castpd_si256(v), _mm256_set1_epi64x(ulps - (std::int64_t{1} << 28))),
      _mm256_set1_epi64x((std::int64_t{1} << 29) - 1));
  return _mm256_movemask_pd(
      _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_set1_epi64x(2 * ulps + 1), low)));
}

// Four lanes of exp; sets bits of `redo` for the lanes the scalar function must make.
GMIMP_AVX2 inline __m128 exp4(__m128 x, int& redo) {
  const __m128i bits = _mm_castps_si128(x);
  // The main range of exp_main_range; other arguments are evaluated as 1 and redone.
  const __m128i beyond =
      outside(_mm_and_si128(bits, _mm_set1_epi32(0x7fffffff)), 0x33000000u, 0x42ae0000u);
  const __m256d xd = _mm256_cvtps_pd(_mm_blendv_ps(x, _mm_set1_ps(1.0f), _mm_castsi128_ps(beyond)));
  const __m256d shift = _mm256_set1_pd(detail::round_shift);
  const __m256d k_shifted =
      _mm256_add_pd(_mm256_mul_pd(xd, _mm256_set1_pd(tables::exp_steps_per_ln2)), shift);
  const __m256d k = _mm256_sub_pd(k_shifted, shift);
  const __m256d r =
      _mm256_sub_pd(_mm256_sub_pd(xd, _mm256_mul_pd(k, _mm256_set1_pd(tables::exp_step_hi))),
                    _mm256_mul_pd(k, _mm256_set1_pd(tables::exp_step_lo)));
  // scaled_exp: the table entry of k % 256 plus k << 44, then 2^(k/256) · e^r.
  alignas(32) std::uint64_t k_bits[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(k_bits), _mm256_castpd_si256(k_shifted));
  const __m256i entries =
      _mm256_set_epi64x(static_cast<long long>(tables::exp_scale[k_bits[3] % 256]),
                        static_cast<long long>(tables::exp_scale[k_bits[2] % 256]),
                        static_cast<long long>(tables::exp_scale[k_bits[1] % 256]),
                        static_cast<long long>(tables::exp_scale[k_bits[0] % 256]));
  const __m256d s = _mm256_castsi256_pd(
      _mm256_add_epi64(entries, _mm256_slli_epi64(_mm256_castpd_si256(k_shifted), 44)));
  const __m256d r2 = _mm256_mul_pd(r, r);
  const __m256d p = _mm256_add_pd(
      _mm256_add_pd(_mm256_set1_pd(0.5), _mm256_mul_pd(r, _mm256_set1_pd(tables::exp_c3))),
      _mm256_mul_pd(r2, _mm256_set1_pd(tables::exp_c4)));
  const __m256d q = _mm256_add_pd(r, _mm256_mul_pd(r2, p));
  const __m256d v = _mm256_add_pd(s, _mm256_mul_pd(s, q));
  redo |= near_boundaries(v, detail::exp_error_ulps) | _mm_movemask_ps(_mm_castsi128_ps(beyond));
  return _mm256_cvtpd_ps(v);
}

// Four lanes of ln, as exp4.
GMIMP_AVX2 inline __m128 ln4(__m128 x, int& redo) {
  // positive_normal; other arguments are evaluated as 1 and redone.
  const __m128i beyond =
      outside(_mm_castps_si128(x), detail::smallest_normal_bits, detail::infinity_bits - 1);
  const __m128i bits =
      _mm_castps_si128(_mm_blendv_ps(x, _mm_set1_ps(1.0f), _mm_castsi128_ps(beyond)));
  // reduce: e, the index i and z.
  const __m128i shifted = _mm_sub_epi32(bits, _mm_set1_epi32(static_cast<int>(detail::z_offset)));
  const __m256d e = _mm256_cvtepi32_pd(_mm_srai_epi32(shifted, 23));
  const __m128i z_bits =
      _mm_sub_epi32(bits, _mm_and_si128(shifted, _mm_set1_epi32(static_cast<int>(0xff800000u))));
  const __m256d z = _mm256_cvtps_pd(_mm_castsi128_ps(z_bits));
  alignas(16) std::uint32_t index[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(index),
                  _mm_and_si128(_mm_srli_epi32(shifted, 15), _mm_set1_epi32(0xff)));
  const tables::LnEntry* entry[4];
  for (int lane = 0; lane < 4; ++lane) entry[lane] = &tables::ln_table[index[lane]];
  const __m256d inv_c =
      _mm256_set_pd(entry[3]->inv_c, entry[2]->inv_c, entry[1]->inv_c, entry[0]->inv_c);
  const __m256d c_hi =
      _mm256_set_pd(entry[3]->ln_c_hi, entry[2]->ln_c_hi, entry[1]->ln_c_hi, entry[0]->ln_c_hi);
  const __m256d c_lo =
      _mm256_set_pd(entry[3]->ln_c_lo, entry[2]->ln_c_lo, entry[1]->ln_c_lo, entry[0]->ln_c_lo);
  const __m256d r = _mm256_sub_pd(_mm256_mul_pd(z, inv_c), _mm256_set1_pd(1.0));
  // ln_value.
  const __m256d sum = _mm256_add_pd(_mm256_mul_pd(e, _mm256_set1_pd(tables::ln2_hi)), c_hi);
  const __m256d head = _mm256_add_pd(sum, r);
  const __m256d tail = _mm256_add_pd(_mm256_mul_pd(e, _mm256_set1_pd(tables::ln2_lo)), c_lo);
  const __m256d r2 = _mm256_mul_pd(r, r);
  const __m256d r4 = _mm256_mul_pd(r2, r2);
  const __m256d low = _mm256_add_pd(
      tail, _mm256_mul_pd(r2, _mm256_add_pd(_mm256_set1_pd(tables::ln_c2),
                                            _mm256_mul_pd(r, _mm256_set1_pd(tables::ln_c3)))));
  const __m256d high = _mm256_mul_pd(
      r4, _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(tables::ln_c4),
                                      _mm256_mul_pd(r, _mm256_set1_pd(tables::ln_c5))),
                        _mm256_mul_pd(r2, _mm256_set1_pd(tables::ln_c6))));
  const __m256d v = _mm256_add_pd(head, _mm256_add_pd(low, high));
  redo |= near_boundaries(v, detail::ln_error_ulps) | _mm_movemask_ps(_mm_castsi128_ps(beyond));
  return _mm256_cvtpd_ps(v);
}

// The block of 8 arguments, results to y, done again by `scalar` where a lane says so.
template <__m128 (*four)(__m128, int&), float (*scalar)(float)>
GMIMP_AVX2 inline void apply_block(const Block& arguments, float* y) {
  int redo = 0;
  const __m128 first = four(_mm_loadu_ps(arguments.data()), redo);
  const __m128 second = four(_mm_loadu_ps(arguments.data() + 4), redo);
  if (redo != 0) [[unlikely]] {
    for (std::size_t i = 0; i < block_size; ++i) y[i] = scalar(arguments[i]);
    return;
  }
  _mm_storeu_ps(y, first);
  _mm_storeu_ps(y + 4, second);
}

}  // namespace

GMIMP_AVX2 void exp_array(std::span<const float> x, std::span<float> y) {
  apply_in_blocks<block_size, apply_block<exp4, elementary::exp>, elementary::exp>(x, y);
}

GMIMP_AVX2 void ln_array(std::span<const float> x, std::span<float> y) {
  apply_in_blocks<block_size, apply_block<ln4, elementary::ln>, elementary::ln>(x, y);
}

}  // namespace gmimp::elementary::avx2

#endif
