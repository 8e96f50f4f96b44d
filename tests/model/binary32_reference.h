// An evaluation of the model's formulas that is independent of the code under test:
// each binary32 operation is done in double and rounded to binary32 once, explicitly.
// For +, −, ·, / and sqrt of binary32 operands that is the correctly rounded binary32
// result (double carries more than 2·24 + 2 bits), so the reference rounds exactly
// where the model must, whatever the compiler does to the code under test. The
// logarithms and exponentials are the correctly rounded binary32 functions of
// numeric/, checked against MPFR by their own tests.
//
// Every formula can also be evaluated with one deviation at one place, a fused
// multiply-add or an evaluation in double, so that a test can show its inputs would
// catch that deviation in the code under test.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/coefficient_table.h"
#include "model/prediction.h"
#include "numeric/elementary.h"

namespace gmimp::reference {

inline float round32(double x) {
  volatile float rounded = static_cast<float>(x);
  return rounded;
}
inline float add(float a, float b) { return round32(double{a} + double{b}); }
inline float sub(float a, float b) { return round32(double{a} - double{b}); }
inline float mul(float a, float b) { return round32(double{a} * double{b}); }
inline float div(float a, float b) { return round32(double{a} / double{b}); }
inline float root(float a) { return round32(std::sqrt(double{a})); }

// The places where a compiler could fuse a multiply and an add, or keep a wider format.
enum class Site {
  none,
  magnitude_slopes,  // c2·Mw + c3·(Mw − 5.5)
  magnitude_last,    // (...) + c4·(Mw − 6.5)
  distance_slope,    // c6·Mw + c5
  distance_squares,  // R·R + c7·c7
  distance_parts,    // a·L + c8·(R − 80)
  ln_median_sum,     // ((((FD + FM) + FF) + FS) + FE) + c1
  sigma_squares,     // c20·c20 + c21·c21
  output_below,      // exp(ln_median − sigma)
  output_above,      // exp(ln_median + sigma)
  grid_exponent,     // log10(Rrup_min) + (j − 1)·s
  grid_whole,        // the whole grid formula
};

enum class Deviation {
  fused_first,   // the first product fused into the add
  fused_second,  // the second product fused into the add
  in_double,     // evaluated in double and rounded once at the end
};

struct Evaluation {
  Site site = Site::none;
  Deviation how = Deviation::in_double;
};

inline std::string describe(Evaluation e) {
  static const char* const sites[] = {"none",           "magnitude_slopes", "magnitude_last",
                                      "distance_slope", "distance_squares", "distance_parts",
                                      "ln_median_sum",  "sigma_squares",    "output_below",
                                      "output_above",   "grid_exponent",    "grid_whole"};
  static const char* const ways[] = {"fused_first", "fused_second", "in_double"};
  return std::string(sites[static_cast<int>(e.site)]) + " " + ways[static_cast<int>(e.how)];
}

// x·y + z·w.
inline float sum_of_products(float x, float y, float z, float w, Site here, Evaluation e) {
  if (e.site == here) {
    switch (e.how) {
      case Deviation::fused_first:
        return std::fma(x, y, mul(z, w));
      case Deviation::fused_second:
        return std::fma(z, w, mul(x, y));
      case Deviation::in_double:
        return round32(double{x} * double{y} + double{z} * double{w});
    }
  }
  return add(mul(x, y), mul(z, w));
}

// x·y + z.
inline float product_plus(float x, float y, float z, Site here, Evaluation e) {
  if (e.site == here) {
    switch (e.how) {
      case Deviation::fused_first:
      case Deviation::fused_second:
        return std::fma(x, y, z);
      case Deviation::in_double:
        return round32(double{x} * double{y} + double{z});
    }
  }
  return add(mul(x, y), z);
}

// c[k] is c_k(i), taken from the table by its line number.
using Coefficients = std::array<float, 22>;

inline Coefficients coefficients_of(const CoefficientTable& table, int i) {
  Coefficients c{};
  for (int k = 1; k <= 21; ++k) {
    c[static_cast<std::size_t>(k)] =
        table.values[static_cast<std::size_t>((k - 1) * n_measures + (i - 1))];
  }
  return c;
}

inline float magnitude(const Coefficients& c, float Mw, Evaluation e = {}) {
  if (Mw < 5.5f) return mul(c[2], Mw);
  const float above_first = sub(Mw, 5.5f);
  const float slopes = sum_of_products(c[2], Mw, c[3], above_first, Site::magnitude_slopes, e);
  if (Mw < 6.5f) return slopes;
  if (Mw >= 6.5f) {
    return product_plus(c[4], sub(Mw, 6.5f), slopes, Site::magnitude_last, e);
  }
  return std::numeric_limits<float>::quiet_NaN();
}

inline float distance(const Coefficients& c, float Mw, float R, Evaluation e = {}) {
  const float a = product_plus(c[6], Mw, c[5], Site::distance_slope, e);
  const float r = root(sum_of_products(R, R, c[7], c[7], Site::distance_squares, e));
  const float L = elementary::ln(r);
  if (R >= 80.0f) return sum_of_products(a, L, c[8], sub(R, 80.0f), Site::distance_parts, e);
  return mul(a, L);
}

// The prediction with the categorical terms of lines fault_k, site_k and event_k.
inline Prediction predict(const Coefficients& c, float Mw, float R, int fault_k, int site_k,
                          int event_k, Evaluation e = {}) {
  const float FD = distance(c, Mw, R, e);
  const float FM = magnitude(c, Mw, e);
  const float FF = c[static_cast<std::size_t>(fault_k)];
  const float FS = c[static_cast<std::size_t>(site_k)];
  const float FE = c[static_cast<std::size_t>(event_k)];
  float ln_median = 0.0f;
  if (e.site == Site::ln_median_sum) {
    ln_median =
        round32(double{FD} + double{FM} + double{FF} + double{FS} + double{FE} + double{c[1]});
  } else {
    ln_median = add(add(add(add(add(FD, FM), FF), FS), FE), c[1]);
  }
  const float sigma = root(sum_of_products(c[20], c[20], c[21], c[21], Site::sigma_squares, e));
  return {ln_median, sigma};
}

inline OutputValues outputs(Prediction p, Evaluation e = {}) {
  const double wide_below = double{p.ln_median} - double{p.sigma};
  const double wide_above = double{p.ln_median} + double{p.sigma};
  const float below = e.site == Site::output_below ? round32(std::exp(wide_below))
                                                   : elementary::exp(sub(p.ln_median, p.sigma));
  const float above = e.site == Site::output_above ? round32(std::exp(wide_above))
                                                   : elementary::exp(add(p.ln_median, p.sigma));
  return {elementary::exp(p.ln_median), below, above};
}

inline std::vector<float> grid(float Rrup_min, float Rrup_max, int n, Evaluation e = {}) {
  std::vector<float> R(static_cast<std::size_t>(n));
  if (e.site == Site::grid_whole) {
    const double s = std::log10(double{Rrup_max} / double{Rrup_min}) / (n - 1);
    for (int j = 1; j <= n; ++j) {
      R[static_cast<std::size_t>(j - 1)] =
          round32(std::pow(10.0, std::log10(double{Rrup_min}) + (j - 1) * s));
    }
    return R;
  }
  const float s = div(elementary::log10(div(Rrup_max, Rrup_min)), static_cast<float>(n - 1));
  const float first = elementary::log10(Rrup_min);
  for (int j = 1; j <= n; ++j) {
    const float exponent =
        product_plus(static_cast<float>(j - 1), s, first, Site::grid_exponent, e);
    R[static_cast<std::size_t>(j - 1)] = elementary::exp10(exponent);
  }
  return R;
}

// The same binary32 value: equal bits, or both not a number.
inline bool same(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// A deterministic source of test inputs (splitmix64), the same on every platform.
class Inputs {
 public:
  explicit Inputs(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // A binary32 value in [lo, hi].
  float uniform(double lo, double hi) {
    return static_cast<float>(lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1p-53);
  }
  int integer(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }

 private:
  std::uint64_t state_;
};

// A table of 21 lines with coefficients in ranges like a fitted model's, so that the
// parts of each sum are of comparable size.
inline CoefficientTable random_table(Inputs& inputs) {
  static const double ranges[22][2] = {
      {0, 0},      {-5, 5},    {-1, 3},       {-2, 2}, {-2, 2}, {-4, -0.5},
      {-0.5, 0.5}, {-20, 20},  {-0.03, 0.03}, {-1, 1}, {-1, 1}, {-1, 1},  // c9 to c11
      {-1, 1},     {-1, 1},    {-1, 1},       {-1, 1}, {-1, 1}, {-1, 1},  // c12 to c17
      {-1, 1},     {-1, 1},                                               // c18, c19
      {0.05, 0.9}, {0.05, 0.9}};                                          // c20, c21
  CoefficientTable table;
  table.K = 21;
  table.values.resize(std::size_t{21} * n_measures);
  for (int k = 1; k <= 21; ++k) {
    for (int i = 1; i <= n_measures; ++i) {
      table.values[static_cast<std::size_t>((k - 1) * n_measures + (i - 1))] =
          inputs.uniform(ranges[k][0], ranges[k][1]);
    }
  }
  return table;
}

}  // namespace gmimp::reference
