// The exact decimal expansion of a binary32 value, and its rounding to a number of
// digits. This is the field editors' general path: it is exact for every finite value and
// every precision, and slower than their integer fast paths, which it backs up.
#pragma once

#include <cstdint>

namespace gmimp {

// value = 0.D × 10^point, D = digits[0 .. count), digits[0] != '0', no trailing '0'.
// 112 digits are the most any binary32 value needs.
struct exact_decimal {
  char digits[120];
  int count = 0;
  int point = 0;
};

// The expansion of m × 2^e. REQUIRES: 1 <= m < 2^24, -149 <= e <= 104.
exact_decimal exact_expansion(std::uint32_t m, int e);

// A rounded decimal: the integer digits[0 .. count) followed by `zeros` zeros (0 when
// count is 0). `carried` is set when rounding up gave one digit more than kept.
struct rounded_decimal {
  char digits[120];
  int count = 0;
  int zeros = 0;
  bool carried = false;
};

// The value rounded to its first `keep` digits (keep may be 0 or negative: digits
// before the first one), to the nearest, ties to the even last digit: the integer
// nearest to 0.D × 10^keep.
rounded_decimal round_expansion(const exact_decimal& value, int keep);

}  // namespace gmimp
