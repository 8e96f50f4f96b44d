#include "textio/exact_decimal.h"

#include <cstring>

#include "textio/natural_number.h"

namespace gmimp {
namespace {

// m × 5^149, the largest number needed, has 370 bits.
using natural = Natural<13>;

// m × 2^e for e >= 0, m × 5^-e for e < 0.
natural scaled_mantissa(std::uint32_t m, int e) {
  natural n;
  n.words[0] = m;
  n.size = 1;
  if (e >= 0) {
    shift_left(n, e);
    return n;
  }
  constexpr std::uint32_t five_to_13 = 1220703125;
  int fives = -e;
  for (; fives >= 13; fives -= 13) multiply_add(n, five_to_13);
  std::uint32_t rest = 1;
  for (; fives > 0; --fives) rest *= 5;
  multiply_add(n, rest);
  return n;
}

}  // namespace

exact_decimal exact_expansion(std::uint32_t m, int e) {
  natural n = scaled_mantissa(m, e);

  // Nine digits at a time, least significant group first.
  std::uint32_t groups[14];
  int group_count = 0;
  while (n.size > 0) groups[group_count++] = divide(n, 1000000000);

  exact_decimal result;
  char* out = result.digits;
  std::uint32_t top = groups[group_count - 1];
  char lead[10];
  int lead_count = 0;
  while (top != 0) {
    lead[lead_count++] = static_cast<char>('0' + top % 10);
    top /= 10;
  }
  while (lead_count > 0) *out++ = lead[--lead_count];
  for (int g = group_count - 2; g >= 0; --g) {
    std::uint32_t group = groups[g];
    for (int i = 8; i >= 0; --i) {
      out[i] = static_cast<char>('0' + group % 10);
      group /= 10;
    }
    out += 9;
  }
  const int length = static_cast<int>(out - result.digits);
  result.point = e >= 0 ? length : length + e;
  result.count = length;
  while (result.count > 0 && result.digits[result.count - 1] == '0') --result.count;
  return result;
}

rounded_decimal round_expansion(const exact_decimal& value, int keep) {
  rounded_decimal result;
  if (keep >= value.count) {
    std::memcpy(result.digits, value.digits, static_cast<std::size_t>(value.count));
    result.count = value.count;
    result.zeros = keep - value.count;
    return result;
  }
  if (keep < 0) return result;  // below a tenth of the last kept unit: rounds to 0

  const char next = value.digits[keep];
  const bool more_after = keep + 1 < value.count;  // the expansion has no trailing zero
  const bool last_odd = keep > 0 && ((value.digits[keep - 1] - '0') & 1) != 0;
  const bool up = next > '5' || (next == '5' && (more_after || last_odd));

  std::memcpy(result.digits, value.digits, static_cast<std::size_t>(keep));
  result.count = keep;
  if (!up) return result;
  int i = keep - 1;
  while (i >= 0 && result.digits[i] == '9') result.digits[i--] = '0';
  if (i >= 0) {
    ++result.digits[i];
  } else {
    // All nines (or nothing kept): 10^keep, one digit more.
    result.digits[0] = '1';
    std::memset(result.digits + 1, '0', static_cast<std::size_t>(keep));
    result.count = keep + 1;
    result.carried = true;
  }
  return result;
}

}  // namespace gmimp
