// The binary32 and binary64 numbers nearest to a decimal number, ties to even, found by
// exact integer arithmetic: the same result on every platform and C library, and the
// result std::from_chars gives where it is there to compare.
#pragma once

#include <cstdint>
#include <string_view>

namespace gmimp {

// ±mantissa × 10^exponent, the mantissa decimal digits with at most one point.
// REQUIRES: `mantissa` holds at least one digit, and nothing but digits and one point.
struct DecimalNumber {
  bool negative = false;
  std::string_view mantissa;
  std::int64_t exponent = 0;
};

// Where the nearest binary number lies: a finite number (zero only for a zero decimal),
// or beyond the range: zero for a nonzero decimal that rounds to zero, infinity for one
// that rounds beyond the largest finite number.
enum class BinaryRange { inside, rounds_to_zero, rounds_to_infinity };

template <class Real>
struct BinaryNumber {
  Real value;  // with the decimal's sign, also for zero and infinity
  BinaryRange range;
};

BinaryNumber<float> nearest_binary32(const DecimalNumber& decimal);
BinaryNumber<double> nearest_binary64(const DecimalNumber& decimal);

}  // namespace gmimp
