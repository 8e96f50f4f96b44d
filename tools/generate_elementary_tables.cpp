// Prints src/numeric/elementary_tables.h: the constants and tables of the correctly
// rounded binary32 elementary functions, each computed with MPFR at 256 bits and rounded
// once to the binary64 form the code needs. Run by hand after a change of table layout:
//   generate_elementary_tables > src/numeric/elementary_tables.h
// and run clang-format on the result. It also prints to standard error the largest
// reduced argument |r| of the logarithm tables, which their error bounds use.
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr mpfr_prec_t precision = 256;

// The exponentials use 2^(j/256), the logarithms 256 subintervals of [0.70, 1.40), one
// of which has 1 at the middle of its bits.
constexpr int exp_bits = 8;
constexpr int exp_size = 1 << exp_bits;
constexpr int log_bits = 8;
constexpr int log_size = 1 << log_bits;
constexpr std::uint32_t log_offset = 0x3f334000u;

struct Big {
  mpfr_t v;
  Big() { mpfr_init2(v, precision); }
  ~Big() { mpfr_clear(v); }
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
};

double nearest(const Big& x) { return mpfr_get_d(x.v, MPFR_RNDN); }

// x rounded to `bits` significant bits.
double to_bits(const Big& x, int bits) {
  mpfr_t t;
  mpfr_init2(t, bits);
  mpfr_set(t, x.v, MPFR_RNDN);
  const double d = mpfr_get_d(t, MPFR_RNDN);  // exact: bits <= 53
  mpfr_clear(t);
  return d;
}

// x rounded to a multiple of 2^-scale.
double to_grid(const Big& x, int scale) {
  Big t;
  mpfr_mul_2si(t.v, x.v, scale, MPFR_RNDN);
  mpfr_rint(t.v, t.v, MPFR_RNDN);
  mpfr_div_2si(t.v, t.v, scale, MPFR_RNDN);
  return nearest(t);
}

// The binary64 nearest to x − hi.
double remainder_of(const Big& x, double hi) {
  Big t;
  mpfr_sub_d(t.v, x.v, hi, MPFR_RNDN);
  return nearest(t);
}

void print_constant(const char* comment, const char* name, double value) {
  std::printf("// %s\ninline constexpr double %s = %a;\n", comment, name, value);
}

// Prints name_hi and name_lo with name_hi + name_lo = x (`what`), name_hi = hi.
void print_split(const char* what, const char* why, const char* name, const Big& x, double hi) {
  char hi_name[64];
  char lo_name[64];
  std::snprintf(hi_name, sizeof hi_name, "%s_hi", name);
  std::snprintf(lo_name, sizeof lo_name, "%s_lo", name);
  std::printf("// %s + %s = %s; %s.\n", hi_name, lo_name, what, why);
  std::printf("inline constexpr double %s = %a;\n", hi_name, hi);
  std::printf("inline constexpr double %s = %a;\n", lo_name, remainder_of(x, hi));
}

void print_exp_constants() {
  Big ln2;
  Big t;
  mpfr_const_log2(ln2.v, MPFR_RNDN);

  mpfr_ui_div(t.v, exp_size, ln2.v, MPFR_RNDN);
  print_constant("256/ln 2.", "exp_steps_per_ln2", nearest(t));
  mpfr_div_ui(t.v, ln2.v, exp_size, MPFR_RNDN);
  print_split("ln 2 / 256", "the hi part has 37 bits, so k·hi is exact for |k| < 2^16", "exp_step",
              t, to_bits(t, 37));

  Big ln10;
  mpfr_set_ui(ln10.v, 10, MPFR_RNDN);
  mpfr_log(ln10.v, ln10.v, MPFR_RNDN);
  mpfr_div(t.v, ln10.v, ln2.v, MPFR_RNDN);
  mpfr_mul_ui(t.v, t.v, exp_size, MPFR_RNDN);
  print_constant("256·log2(10).", "exp10_steps_per_unit", nearest(t));
  print_split("ln 10", "the hi part has 29 bits, so x·hi is exact for a binary32 x", "ln10", ln10,
              to_bits(ln10, 29));

  // Taylor coefficients of e^r − 1 − r − r²/2.
  mpfr_set_ui(t.v, 1, MPFR_RNDN);
  mpfr_div_ui(t.v, t.v, 6, MPFR_RNDN);
  print_constant("1/6.", "exp_c3", nearest(t));
  mpfr_div_ui(t.v, t.v, 4, MPFR_RNDN);
  print_constant("1/24.", "exp_c4", nearest(t));
}

void print_exp_table() {
  std::printf(
      "\n// exp_scale[j] = bits of 2^(j/256), rounded to binary64, less j << 44: adding k << 44"
      "\n// for k = 256·m + j then gives the bits of 2^(k/256) = 2^m · 2^(j/256).\n");
  std::printf("inline constexpr std::uint64_t exp_scale[%d] = {\n", exp_size);
  Big t;
  for (int j = 0; j < exp_size; ++j) {
    mpfr_set_ui(t.v, static_cast<unsigned long>(j), MPFR_RNDN);
    mpfr_div_ui(t.v, t.v, exp_size, MPFR_RNDN);
    mpfr_exp2(t.v, t.v, MPFR_RNDN);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(nearest(t));
    std::printf("    0x%016llxull,\n",
                static_cast<unsigned long long>(bits - (static_cast<std::uint64_t>(j) << 44)));
  }
  std::printf("};\n");
}

void print_log_constants() {
  Big ln2;
  Big ln10;
  Big t;
  mpfr_const_log2(ln2.v, MPFR_RNDN);
  mpfr_set_ui(ln10.v, 10, MPFR_RNDN);
  mpfr_log(ln10.v, ln10.v, MPFR_RNDN);

  print_split("ln 2", "the hi part is on the grid 2^-45, so e·hi is exact for |e| < 2^8", "ln2",
              ln2, to_grid(ln2, 45));
  mpfr_div(t.v, ln2.v, ln10.v, MPFR_RNDN);
  print_split("log10(2)", "the hi part is on the grid 2^-46, so e·hi is exact for |e| < 2^8",
              "log10_2", t, to_grid(t, 46));
  mpfr_ui_div(t.v, 1, ln10.v, MPFR_RNDN);
  print_split("1/ln 10",
              "the hi part has 27 bits, so r·hi is exact for |r| <= 2^-8 on the grid 2^-34",
              "inv_ln10", t, to_bits(t, 27));

  // Taylor coefficients of (log1p(r) − r)/r² = −1/2 + r/3 − r²/4 + r³/5 − r⁴/6, and of the
  // same divided by ln 10.
  for (int k = 2; k <= 6; ++k) {
    mpfr_set_si(t.v, k % 2 == 0 ? -1 : 1, MPFR_RNDN);
    mpfr_div_ui(t.v, t.v, static_cast<unsigned long>(k), MPFR_RNDN);
    char name[32];
    char comment[32];
    std::snprintf(name, sizeof name, "ln_c%d", k);
    std::snprintf(comment, sizeof comment, "%s1/%d.", k % 2 == 0 ? "-" : "", k);
    print_constant(comment, name, nearest(t));
    mpfr_div(t.v, t.v, ln10.v, MPFR_RNDN);
    std::snprintf(name, sizeof name, "log10_c%d", k);
    std::snprintf(comment, sizeof comment, "%s1/(%d ln 10).", k % 2 == 0 ? "-" : "", k);
    print_constant(comment, name, nearest(t));
  }
}

float float_of(std::uint32_t bits) { return std::bit_cast<float>(bits); }

void print_log_table() {
  std::printf(
      "\n// Subinterval i of the reduced argument z in [0x%08x, 0x%08x) as bits holds the"
      "\n// z whose bits less 0x%08x have i in bits 15 to 22. inv_c is near 1/z there, with"
      "\n// 29 bits so that z·inv_c is exact; the subinterval around 1 has inv_c = 1 exactly."
      "\n// ln_c = −ln(inv_c) and log10_c = −log10(inv_c), as hi parts on the grids 2^-45 and"
      "\n// 2^-46 (so that e·ln2_hi + ln_c_hi is exact) and binary64 lo parts.\n",
      log_offset, log_offset + (1u << 23), log_offset);
  std::printf("struct LnEntry {\n  double inv_c;\n  double ln_c_hi;\n  double ln_c_lo;\n};\n");
  std::printf("struct Log10Entry {\n  double log10_c_hi;\n  double log10_c_lo;\n};\n");
  std::string ln_rows;
  std::string log10_rows;
  Big ln10;
  mpfr_set_ui(ln10.v, 10, MPFR_RNDN);
  mpfr_log(ln10.v, ln10.v, MPFR_RNDN);
  double largest_r = 0;
  constexpr int width_bits = 23 - log_bits;
  for (int i = 0; i < log_size; ++i) {
    const std::uint32_t first = log_offset + (static_cast<std::uint32_t>(i) << width_bits);
    const std::uint32_t end = first + (1u << width_bits);
    const double low = float_of(first);
    const double high = float_of(end);
    const double last = float_of(end - 1);
    double inv_c = 1.0;
    if (!(low <= 1.0 && 1.0 < high)) {
      Big t;
      mpfr_set_d(t.v, low, MPFR_RNDN);
      mpfr_add_d(t.v, t.v, high, MPFR_RNDN);
      mpfr_ui_div(t.v, 2, t.v, MPFR_RNDN);
      inv_c = to_bits(t, 29);
    }
    const double r_here = std::fmax(std::fabs(low * inv_c - 1.0), std::fabs(last * inv_c - 1.0));
    largest_r = std::fmax(largest_r, r_here);
    Big ln_c;
    mpfr_set_d(ln_c.v, inv_c, MPFR_RNDN);
    mpfr_log(ln_c.v, ln_c.v, MPFR_RNDN);
    mpfr_neg(ln_c.v, ln_c.v, MPFR_RNDN);
    if (mpfr_zero_p(ln_c.v)) mpfr_set_zero(ln_c.v, 1);  // +0 where inv_c = 1
    Big log10_c;
    mpfr_div(log10_c.v, ln_c.v, ln10.v, MPFR_RNDN);
    const double ln_hi = to_grid(ln_c, 45);
    const double log10_hi = to_grid(log10_c, 46);
    char row[160];
    std::snprintf(row, sizeof row, "    {%a, %a, %a},\n", inv_c, ln_hi, remainder_of(ln_c, ln_hi));
    ln_rows += row;
    std::snprintf(row, sizeof row, "    {%a, %a},\n", log10_hi, remainder_of(log10_c, log10_hi));
    log10_rows += row;
    // The evaluation adds r (or r/ln 10) to e·ln 2 + ln_c with its exact error, which
    // needs that sum to be 0 or at least as large; for e != 0 it is above 0.3.
    if (inv_c != 1.0 && !(std::fabs(ln_hi) >= r_here && std::fabs(log10_hi) >= r_here * 0.4343))
      std::fprintf(stderr, "subinterval %d: |ln_c| %a below |r| %a\n", i, ln_hi, r_here);
  }
  std::printf("inline constexpr LnEntry ln_table[%d] = {\n%s};\n", log_size, ln_rows.c_str());
  std::printf("inline constexpr Log10Entry log10_table[%d] = {\n%s};\n", log_size,
              log10_rows.c_str());
  std::fprintf(stderr, "largest |r| of the logarithm tables: %a (2^%.4f)\n", largest_r,
               std::log2(largest_r));
}

}  // namespace

int main() {
  std::printf(
      "// Constants and tables of the elementary functions, made by\n"
      "// tools/generate_elementary_tables.cpp: each value is computed at 256 bits and\n"
      "// rounded once as its comment says. Do not edit by hand.\n"
      "#pragma once\n\n#include <cstdint>\n\nnamespace gmimp::elementary::tables {\n\n");
  print_exp_constants();
  print_exp_table();
  std::printf("\n");
  print_log_constants();
  print_log_table();
  std::printf("\n}  // namespace gmimp::elementary::tables\n");
  return 0;
}
