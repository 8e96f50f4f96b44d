// Turns the text of one numeric field of a result file into a number for plotting.
// Accepts what the field editors write (E15.7, F6.2, F12.5, "Infinity", "Inf", "NaN",
// a field of asterisks) and the exponent form without "E" for three-digit exponents.
// The value is close to the text's but need not be its nearest binary32: plots do not
// need the last digit, and the CSV copies the text itself.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace gmimp::plot {

struct FieldNumber {
  bool ok = false;  // false: the text is not a number in any of the forms above
  float value = 0;  // NaN for a field of asterisks (a value too wide for its field)
};

// REQUIRES: `field` is the whole field, blanks included; blanks around the number are
// ignored, blanks inside it or an empty field make it not a number.
FieldNumber parse_field_number(std::string_view field);

// The same for the form nearly every field of a result file has, "  0.1234567E+02" or
// " -0.1234567E-03", read at fixed positions without loops: false (value untouched) for
// any other text, which then needs parse_field_number.
// Inline: it runs for every field of every line.
inline bool read_exponent_form(std::string_view field, float& value);

namespace field_number_detail {

// 10^k for k = -106 to 92: every scale an E15.7 field with a two-digit exponent needs.
struct ScaleTable {
  static constexpr int lowest = -106, highest = 92;
  double scale[highest - lowest + 1];
  constexpr ScaleTable() : scale() {
    scale[-lowest] = 1;
    for (int k = 1; k <= highest; ++k) scale[-lowest + k] = scale[-lowest + k - 1] * 10;
    for (int k = -1; k >= lowest; --k) scale[-lowest + k] = scale[-lowest + k + 1] / 10;
  }
};
inline constexpr ScaleTable scales;

// The seven digits of "0.ddddddd": the eight bytes from the point, the point taken
// for a zero, read as one little-endian word and combined in three multiplications.
inline bool seven_digits(const char* point, std::uint32_t& mantissa) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t word;
    std::memcpy(&word, point, 8);
    word = (word & ~std::uint64_t{0xFF}) | std::uint64_t{'0'};
    const std::uint64_t digits = word - 0x3030303030303030u;
    // Every byte a digit: none below '0' (no borrow into the top bit) and none above '9'.
    if (((digits | (digits + 0x7676767676767676u)) & 0x8080808080808080u) != 0) return false;
    std::uint64_t v = digits * 10 + (digits >> 8);
    v = (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
        32;
    mantissa = static_cast<std::uint32_t>(v);
    return true;
  } else {
    mantissa = 0;
    for (int i = 1; i < 8; ++i) {
      const auto d = static_cast<std::uint32_t>(static_cast<unsigned char>(point[i]) - '0');
      if (d >= 10) return false;
      mantissa = mantissa * 10 + d;
    }
    return true;
  }
}

}  // namespace field_number_detail

inline bool read_exponent_form(std::string_view f, float& value) {
  using namespace field_number_detail;
  if (f.size() != 15 || f[0] != ' ' || (f[1] != ' ' && f[1] != '-') || f[2] != '0' || f[3] != '.' ||
      f[11] != 'E' || (f[12] != '+' && f[12] != '-')) {
    return false;
  }
  std::uint32_t mantissa = 0;
  const auto e1 = static_cast<unsigned>(static_cast<unsigned char>(f[13]) - '0');
  const auto e2 = static_cast<unsigned>(static_cast<unsigned char>(f[14]) - '0');
  if (e1 >= 10 || e2 >= 10 || !seven_digits(f.data() + 3, mantissa)) return false;
  const int exponent = static_cast<int>(e1 * 10 + e2);
  const int k = (f[12] == '-' ? -exponent : exponent) - 7;
  const double v = static_cast<double>(mantissa) * scales.scale[k - ScaleTable::lowest];
  value = static_cast<float>(f[1] == '-' ? -v : v);
  return true;
}

}  // namespace gmimp::plot
