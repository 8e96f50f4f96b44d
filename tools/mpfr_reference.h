// An independent reference for the elementary functions, for the checking tool and the
// unit tests: GNU MPFR computes each function correctly rounded to 24 bits, to nearest
// with ties to even, with an unbounded exponent; the result is then flushed to +0 below
// 2^-126 (tininess after rounding, as the functions under test define it) and is +inf
// from 2^128 up. MPFR's own exponent limits are left at their wide defaults: with emin
// set to binary32's, MPFR rounds a tiny result to 0 or to 2^-126 by its own rule, which
// is not the flush to zero. Subnormal arguments are taken with their exact value.
//
// It also measures, at 128 bits, how far a binary64 value is from the exact result and
// how far the exact result is from the nearest binary32 rounding boundary, both in
// binary64 ulps of the exact result's binade. Slow; never used by the program itself.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace gmimp::reference {

enum class Elementary { ln, log10, exp, exp10 };

inline const char* name_of(Elementary f) {
  switch (f) {
    case Elementary::ln:
      return "ln";
    case Elementary::log10:
      return "log10";
    case Elementary::exp:
      return "exp";
    case Elementary::exp10:
      return "exp10";
  }
  return "?";
}

namespace internal {

// MPFR numbers of one thread: the argument, a 24-bit result and a 128-bit one.
struct Scratch {
  mpfr_t argument;
  mpfr_t rounded;
  mpfr_t precise;
  mpfr_t work;
  Scratch() {
    mpfr_init2(argument, 24);
    mpfr_init2(rounded, 24);
    mpfr_init2(precise, 128);
    mpfr_init2(work, 128);
  }
  ~Scratch() {
    mpfr_clear(argument);
    mpfr_clear(rounded);
    mpfr_clear(precise);
    mpfr_clear(work);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
};

inline Scratch& scratch() {
  thread_local Scratch numbers;
  return numbers;
}

inline int evaluate(Elementary f, mpfr_ptr result, mpfr_srcptr x) {
  switch (f) {
    case Elementary::ln:
      return mpfr_log(result, x, MPFR_RNDN);
    case Elementary::log10:
      return mpfr_log10(result, x, MPFR_RNDN);
    case Elementary::exp:
      return mpfr_exp(result, x, MPFR_RNDN);
    case Elementary::exp10:
      return mpfr_exp10(result, x, MPFR_RNDN);
  }
  return 0;
}

// The exponent E of y's binade [2^(E-1), 2^E), MPFR's convention. REQUIRES: y regular.
inline mpfr_exp_t binade(mpfr_srcptr y) { return mpfr_get_exp(y); }

}  // namespace internal

// f(x) correctly rounded to binary32, with the flush to zero below 2^-126.
inline float correctly_rounded(Elementary f, float x) {
  internal::Scratch& s = internal::scratch();
  mpfr_set_flt(s.argument, x, MPFR_RNDN);
  internal::evaluate(f, s.rounded, s.argument);
  if (mpfr_regular_p(s.rounded)) {
    mpfr_abs(s.work, s.rounded, MPFR_RNDN);
    if (mpfr_cmp_d(s.work, 0x1p-126) < 0) return 0.0f;
    if (mpfr_cmp_d(s.work, 0x1p128) >= 0)
      return mpfr_signbit(s.rounded) ? -std::numeric_limits<float>::infinity()
                                     : std::numeric_limits<float>::infinity();
  }
  return mpfr_get_flt(s.rounded, MPFR_RNDN);  // exact: 24 bits within binary32's range
}

// How a binary64 approximation of f(x) and f(x) itself lie, in binary64 ulps of f(x)'s
// binade: the approximation's error, and the distance of f(x) from the nearest binary32
// rounding boundary (a point halfway between two binary32 numbers of 24 bits), which is
// +inf where f(x) is not finite, 0, below 2^-127 (it flushes to 0 however it rounds) or
// from 2^128 up (it overflows however it rounds).
struct Margins {
  double error_ulps;
  double boundary_distance_ulps;
};

// REQUIRES: f(x) finite and not 0.
inline Margins margins(Elementary f, float x, double approximation) {
  internal::Scratch& s = internal::scratch();
  mpfr_set_flt(s.argument, x, MPFR_RNDN);
  internal::evaluate(f, s.precise, s.argument);
  const mpfr_exp_t e = internal::binade(s.precise);  // one ulp is 2^(e-53)
  Margins m{};
  mpfr_sub_d(s.work, s.precise, approximation, MPFR_RNDN);
  mpfr_abs(s.work, s.work, MPFR_RNDN);
  mpfr_mul_2si(s.work, s.work, 53 - e, MPFR_RNDN);
  m.error_ulps = mpfr_get_d(s.work, MPFR_RNDN);
  m.boundary_distance_ulps = std::numeric_limits<double>::infinity();
  if (e < -126 || e > 128) return m;
  // w = |f(x)| / 2^(e-25) lies in [2^24, 2^25); the boundaries are its odd integers. In
  // the binade below 2^-126 only the last one, where the flush to zero begins, is one.
  mpfr_abs(s.work, s.precise, MPFR_RNDN);
  mpfr_mul_2si(s.work, s.work, 25 - e, MPFR_RNDN);
  const double w_floor = std::floor(mpfr_get_d(s.work, MPFR_RNDD));
  double odd = std::fmod(w_floor, 2.0) == 1.0 ? w_floor : w_floor + 1.0;
  if (e == -126) odd = 0x1p25 - 1.0;
  mpfr_sub_d(s.work, s.work, odd, MPFR_RNDN);  // exact: 128 bits hold it
  mpfr_abs(s.work, s.work, MPFR_RNDN);
  mpfr_mul_2si(s.work, s.work, 28, MPFR_RNDN);  // a binary32 half-ulp is 2^28 ulps
  m.boundary_distance_ulps = mpfr_get_d(s.work, MPFR_RNDN);
  return m;
}

}  // namespace gmimp::reference
