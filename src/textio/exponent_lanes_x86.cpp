// E15.7 fields in SIMD lanes, groups of four values in SSE2 and of eight in AVX2, by the
// method of exponent_lane_tables.h. r, the integer nearest to y, is (y + 2^52) − 2^52.
// The digits r = 1000 A + B are made as A and 10 B below 10^4 in 16-bit lanes, divided by
// 100 and by 10 with multiplications exact in this range.
//
// A step works on two groups stage by stage, so that the long chain of one group overlaps
// that of the other.
#include "textio/exponent_lanes.h"

#if defined(GMIMP_SSE2_FORMS)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "textio/exponent_lane_tables.h"

#if defined(GMIMP_AVX_FORMS)
#define GMIMP_AVX2 __attribute__((target("avx2")))
#endif

namespace gmimp::exponent_lanes {
namespace {

// ---------------------------------------------------------------------------------------
// SSE2: groups of four values, their binary64 steps in two registers of two.

// What a group carries from stage to stage.
struct Group4 {
  __m128i bits;
  __m128d y[2];
  __m128i exponent_parts[2];  // of k0 and k0 + 1, a 64-bit lane a value
  __m128d higher[2];          // all ones where the exponent is k0 + 1
  __m128d unsure[2];          // all ones where the scalar editor makes the field
  __m128i r;
  __m128i images[4];
};

inline void load_group(Group4& g, const float* values) {
  g.bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
  const __m128 magnitude = _mm_castsi128_ps(_mm_and_si128(g.bits, _mm_set1_epi32(0x7FFFFFFF)));
  std::uint32_t index[4];
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) index[i] = top_bits_of(values + i);
  const __m128d x[2] = {_mm_cvtps_pd(magnitude), _mm_cvtps_pd(_mm_movehl_ps(magnitude, magnitude))};
#pragma GCC unroll 2
  for (std::ptrdiff_t h = 0; h < 2; ++h) {
    const std::uint32_t* q = index + 2 * h;
    g.y[h] = _mm_mul_pd(x[h], _mm_set_pd(scales[q[1]], scales[q[0]]));
    g.exponent_parts[h] = _mm_set_epi64x(static_cast<long long>(exponent_parts[q[1]]),
                                         static_cast<long long>(exponent_parts[q[0]]));
  }
}

inline __m128d nearest_integer(__m128d v) {
  return _mm_sub_pd(_mm_add_pd(v, _mm_set1_pd(two_52)), _mm_set1_pd(two_52));
}

// r of two lanes.
inline __m128d round_pair(Group4& g, int h) {
  const __m128d over = _mm_cmpge_pd(g.y[h], _mm_set1_pd(ten_to_seven));
  const __m128d y = _mm_or_pd(_mm_and_pd(over, _mm_mul_pd(g.y[h], _mm_set1_pd(0.1))),
                              _mm_andnot_pd(over, g.y[h]));
  const __m128d r = nearest_integer(y);
  const __m128d d = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_sub_pd(y, r));
  g.unsure[h] = _mm_or_pd(_mm_cmpnle_pd(d, _mm_set1_pd(0.5 - margin)),
                          _mm_cmpeq_pd(r, _mm_set1_pd(ten_to_seven)));
  g.higher[h] = over;
  return r;
}

inline void round_group(Group4& g) {
  const __m128d r0 = round_pair(g, 0);
  const __m128d r1 = round_pair(g, 1);
  g.r = _mm_unpacklo_epi64(_mm_cvtpd_epi32(r0), _mm_cvtpd_epi32(r1));
}

// The exponent part of k0 or of k0 + 1 of each value, in 32-bit lanes.
inline __m128i exponent_parts_of(const Group4& g) {
  __m128i chosen[2];
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h) {
    const __m128i higher = _mm_castpd_si128(g.higher[h]);
    chosen[h] = _mm_or_si128(_mm_and_si128(higher, _mm_srli_epi64(g.exponent_parts[h], 32)),
                             _mm_andnot_si128(higher, g.exponent_parts[h]));
  }
  return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(chosen[0]), _mm_castsi128_ps(chosen[1]),
                                         _MM_SHUFFLE(2, 0, 2, 0)));
}

// Two ASCII digits in each 16-bit lane of a number below 100, the tens first, less '0'.
inline __m128i two_digits(__m128i v) {
  const __m128i tens = _mm_mulhi_epu16(v, _mm_set1_epi16(6554));
  const __m128i units = _mm_sub_epi16(v, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
  return _mm_or_si128(tens, _mm_slli_epi16(units, 8));
}

// The 16-byte image of each field: "  0." or " -0.", the four digits of A, the three of
// B and E, then the exponent part.
inline void field_images(Group4& g) {
  // A = r / 1000 as (r × 17179870) >> 34, exact below 2^24, in the even and the odd lanes.
  const __m128i reciprocal = _mm_set1_epi32(17179870);
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(g.r, reciprocal), 34);
  const __m128i odd =
      _mm_slli_epi64(_mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(g.r, 32), reciprocal), 34), 32);
  const __m128i A = _mm_or_si128(even, odd);
  const __m128i B = _mm_sub_epi32(g.r, _mm_madd_epi16(A, _mm_set1_epi32(1000)));
  const __m128i B10 = _mm_add_epi32(_mm_slli_epi32(B, 3), _mm_slli_epi32(B, 1));
  const __m128i x = _mm_packs_epi32(A, B10);  // 16-bit lanes: A of the four, then 10 B
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(5243)), 3);
  const __m128i rest = _mm_sub_epi16(x, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100)));
  const __m128i first =
      _mm_add_epi32(two_digits(_mm_unpacklo_epi16(hundreds, rest)), _mm_set1_epi32(0x30303030));
  // The last digit of 10 B is 0: 'E' takes its place.
  const __m128i second =
      _mm_add_epi32(two_digits(_mm_unpackhi_epi16(hundreds, rest)), _mm_set1_epi32(0x45303030));
  const __m128i prefix =
      _mm_add_epi32(_mm_and_si128(_mm_srai_epi32(g.bits, 31), _mm_set1_epi32(0x0D00)),
                    _mm_set1_epi32(0x2E302020));
  const __m128i suffix = exponent_parts_of(g);
  const __m128i low = _mm_unpacklo_epi32(prefix, first);
  const __m128i high = _mm_unpacklo_epi32(second, suffix);
  const __m128i low2 = _mm_unpackhi_epi32(prefix, first);
  const __m128i high2 = _mm_unpackhi_epi32(second, suffix);
  g.images[0] = _mm_unpacklo_epi64(low, high);
  g.images[1] = _mm_unpackhi_epi64(low, high);
  g.images[2] = _mm_unpacklo_epi64(low2, high2);
  g.images[3] = _mm_unpackhi_epi64(low2, high2);
}

inline void store_field(char* out, __m128i image) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), image);
}

// The 15 bytes of a field alone, without the blank after it.
inline void store_last_field(char* out, __m128i image) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), image);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 7), _mm_srli_si128(image, 7));
}

// The fields of `groups` groups of four from `out` on; with `room_after`, the blank after
// the last one is written too.
template <int groups, bool room_after>
[[gnu::always_inline]] inline void sse2_step(char* out, const float* values) {
  Group4 g[groups];
#pragma GCC unroll 2
  for (std::ptrdiff_t j = 0; j < groups; ++j) load_group(g[j], values + 4 * j);
#pragma GCC unroll 2
  for (std::ptrdiff_t j = 0; j < groups; ++j) round_group(g[j]);
#pragma GCC unroll 2
  for (std::ptrdiff_t j = 0; j < groups; ++j) field_images(g[j]);
#pragma GCC unroll 2
  for (std::ptrdiff_t j = 0; j < groups; ++j) {
    char* fields = out + 4 * field_width * j;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) store_field(fields + i * field_width, g[j].images[i]);
    if (room_after || j + 1 < groups) {
      store_field(fields + 3 * field_width, g[j].images[3]);
    } else {
      store_last_field(fields + 3 * field_width, g[j].images[3]);
    }
  }
#pragma GCC unroll 2
  for (std::ptrdiff_t j = 0; j < groups; ++j) {
    const auto left = static_cast<unsigned>(_mm_movemask_pd(g[j].unsure[0]) |
                                            _mm_movemask_pd(g[j].unsure[1]) << 2);
    if (left != 0) [[unlikely]] {
      edit_left(out + 4 * field_width * j, values + 4 * j, left);
    }
  }
}

}  // namespace

// Steps of two groups, then at most one of a group; each writes the blank after its
// fields, which the next step writes again. The last step ends at the last field, over
// the fields of the step before it where the count is not a multiple of four, with the
// same bytes.
void fields_sse2(char* out, std::span<const float> values) {
  constexpr std::size_t lanes = 4;
  const std::size_t n = values.size();
  if (n < lanes) return short_step<lanes>(out, values, sse2_step<1, false>);
  std::size_t i = 0;
  for (; i + 2 * lanes < n; i += 2 * lanes) {
    sse2_step<2, true>(out + i * field_bytes, values.data() + i);
  }
  if (i + lanes < n) sse2_step<1, true>(out + i * field_bytes, values.data() + i);
  sse2_step<1, false>(out + (n - lanes) * field_bytes, values.data() + (n - lanes));
}

#if defined(GMIMP_AVX_FORMS)
namespace {

// ---------------------------------------------------------------------------------------
// AVX2: the same stages on groups of eight, the binary64 steps in two registers of
// four. The 128-bit halves of a 256-bit register hold values 0 to 3 and 4 to 7.

struct Group8 {
  __m256i bits;
  __m256d y[2];
  __m256i exponent_parts[2];
  __m256d higher[2];
  __m256d unsure[2];
  __m256i r;
  __m256i images[4];  // fields i and i + 4
};

GMIMP_AVX2 inline void load_group(Group8& g, const float* values) {
  g.bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
  const __m256 magnitude =
      _mm256_castsi256_ps(_mm256_and_si256(g.bits, _mm256_set1_epi32(0x7FFFFFFF)));
  std::uint32_t index[8];
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) index[i] = top_bits_of(values + i);
  const __m256d x[2] = {_mm256_cvtps_pd(_mm256_castps256_ps128(magnitude)),
                        _mm256_cvtps_pd(_mm256_extractf128_ps(magnitude, 1))};
#pragma GCC unroll 2
  for (std::ptrdiff_t h = 0; h < 2; ++h) {
    const std::uint32_t* q = index + 4 * h;
    g.y[h] =
        _mm256_mul_pd(x[h], _mm256_set_pd(scales[q[3]], scales[q[2]], scales[q[1]], scales[q[0]]));
    g.exponent_parts[h] = _mm256_set_epi64x(
        static_cast<long long>(exponent_parts[q[3]]), static_cast<long long>(exponent_parts[q[2]]),
        static_cast<long long>(exponent_parts[q[1]]), static_cast<long long>(exponent_parts[q[0]]));
  }
}

GMIMP_AVX2 inline __m256d nearest_integer(__m256d v) {
  return _mm256_sub_pd(_mm256_add_pd(v, _mm256_set1_pd(two_52)), _mm256_set1_pd(two_52));
}

GMIMP_AVX2 inline __m256d round_quad(Group8& g, int h) {
  const __m256d over = _mm256_cmp_pd(g.y[h], _mm256_set1_pd(ten_to_seven), _CMP_GE_OQ);
  const __m256d y = _mm256_blendv_pd(g.y[h], _mm256_mul_pd(g.y[h], _mm256_set1_pd(0.1)), over);
  const __m256d r = nearest_integer(y);
  const __m256d d = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(y, r));
  g.unsure[h] = _mm256_or_pd(_mm256_cmp_pd(d, _mm256_set1_pd(0.5 - margin), _CMP_NLE_UQ),
                             _mm256_cmp_pd(r, _mm256_set1_pd(ten_to_seven), _CMP_EQ_OQ));
  g.higher[h] = over;
  return r;
}

GMIMP_AVX2 inline void round_group(Group8& g) {
  const __m256d r0 = round_quad(g, 0);
  const __m256d r1 = round_quad(g, 1);
  g.r = _mm256_set_m128i(_mm256_cvtpd_epi32(r1), _mm256_cvtpd_epi32(r0));
}

GMIMP_AVX2 inline __m256i exponent_parts_of(const Group8& g) {
  __m256i chosen[2];
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h) {
    const __m256i shift =
        _mm256_and_si256(_mm256_castpd_si256(g.higher[h]), _mm256_set1_epi64x(32));
    chosen[h] = _mm256_srlv_epi64(g.exponent_parts[h], shift);
  }
  const __m256 mixed = _mm256_shuffle_ps(_mm256_castsi256_ps(chosen[0]),
                                         _mm256_castsi256_ps(chosen[1]), _MM_SHUFFLE(2, 0, 2, 0));
  return _mm256_permute4x64_epi64(_mm256_castps_si256(mixed), _MM_SHUFFLE(3, 1, 2, 0));
}

// A constant the compiler does not see through: it would turn the multiplications by it
// into longer sequences of shifts and adds.
GMIMP_AVX2 inline __m256i opaque(__m256i c) {
  asm("" : "+x"(c));
  return c;
}

GMIMP_AVX2 inline __m256i two_digits(__m256i v) {
  const __m256i tens = _mm256_mulhi_epu16(v, _mm256_set1_epi16(6554));
  const __m256i units =
      _mm256_sub_epi16(v, _mm256_mullo_epi16(tens, opaque(_mm256_set1_epi16(10))));
  return _mm256_or_si256(tens, _mm256_slli_epi16(units, 8));
}

GMIMP_AVX2 inline void field_images(Group8& g) {
  const __m256i reciprocal = _mm256_set1_epi32(17179870);
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(g.r, reciprocal), 34);
  const __m256i odd =
      _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(g.r, 32), reciprocal), 2);
  const __m256i A = _mm256_blend_epi32(even, odd, 0xAA);
  const __m256i B = _mm256_sub_epi32(g.r, _mm256_mullo_epi32(A, _mm256_set1_epi32(1000)));
  const __m256i B10 = _mm256_add_epi32(_mm256_slli_epi32(B, 3), _mm256_slli_epi32(B, 1));
  const __m256i x = _mm256_packs_epi32(A, B10);
  const __m256i hundreds = _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(5243)), 3);
  const __m256i rest =
      _mm256_sub_epi16(x, _mm256_mullo_epi16(hundreds, opaque(_mm256_set1_epi16(100))));
  const __m256i first = _mm256_add_epi32(two_digits(_mm256_unpacklo_epi16(hundreds, rest)),
                                         _mm256_set1_epi32(0x30303030));
  const __m256i second = _mm256_add_epi32(two_digits(_mm256_unpackhi_epi16(hundreds, rest)),
                                          _mm256_set1_epi32(0x45303030));
  const __m256i prefix =
      _mm256_add_epi32(_mm256_and_si256(_mm256_srai_epi32(g.bits, 31), _mm256_set1_epi32(0x0D00)),
                       _mm256_set1_epi32(0x2E302020));
  const __m256i suffix = exponent_parts_of(g);
  const __m256i low = _mm256_unpacklo_epi32(prefix, first);
  const __m256i high = _mm256_unpacklo_epi32(second, suffix);
  const __m256i low2 = _mm256_unpackhi_epi32(prefix, first);
  const __m256i high2 = _mm256_unpackhi_epi32(second, suffix);
  g.images[0] = _mm256_unpacklo_epi64(low, high);
  g.images[1] = _mm256_unpackhi_epi64(low, high);
  g.images[2] = _mm256_unpacklo_epi64(low2, high2);
  g.images[3] = _mm256_unpackhi_epi64(low2, high2);
}

template <int groups, bool room_after>
[[gnu::always_inline]] GMIMP_AVX2 inline void avx2_step(char* out, const float* values) {
  Group8 g[groups];
#pragma GCC unroll 2
  for (std::ptrdiff_t j = 0; j < groups; ++j) load_group(g[j], values + 8 * j);
#pragma GCC unroll 2
  for (std::ptrdiff_t j = 0; j < groups; ++j) round_group(g[j]);
#pragma GCC unroll 2
  for (std::ptrdiff_t j = 0; j < groups; ++j) field_images(g[j]);
#pragma GCC unroll 2
  for (std::ptrdiff_t j = 0; j < groups; ++j) {
    char* fields = out + 8 * field_width * j;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      store_field(fields + i * field_width, _mm256_castsi256_si128(g[j].images[i]));
    }
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      store_field(fields + (4 + i) * field_width, _mm256_extracti128_si256(g[j].images[i], 1));
    }
    const __m128i last = _mm256_extracti128_si256(g[j].images[3], 1);
    if (room_after || j + 1 < groups) {
      store_field(fields + 7 * field_width, last);
    } else {
      store_last_field(fields + 7 * field_width, last);
    }
  }
#pragma GCC unroll 2
  for (std::ptrdiff_t j = 0; j < groups; ++j) {
    const auto left = static_cast<unsigned>(_mm256_movemask_pd(g[j].unsure[0]) |
                                            _mm256_movemask_pd(g[j].unsure[1]) << 4);
    if (left != 0) [[unlikely]] {
      edit_left(out + 8 * field_width * j, values + 8 * j, left);
    }
  }
}

}  // namespace

GMIMP_AVX2 void fields_avx2(char* out, std::span<const float> values) {
  constexpr std::size_t lanes = 8;
  const std::size_t n = values.size();
  if (n < lanes) return short_step<lanes>(out, values, avx2_step<1, false>);
  std::size_t i = 0;
  for (; i + 2 * lanes < n; i += 2 * lanes) {
    avx2_step<2, true>(out + i * field_bytes, values.data() + i);
  }
  if (i + lanes < n) avx2_step<1, true>(out + i * field_bytes, values.data() + i);
  avx2_step<1, false>(out + (n - lanes) * field_bytes, values.data() + (n - lanes));
}

#endif

}  // namespace gmimp::exponent_lanes

#endif
