// Number tokens of free-form input: how far a token runs, which spellings are numbers,
// and their exact conversion to a 32-bit integer or a binary32 real.
//
// A token may hold decimal digits, a leading sign, one decimal point, one exponent
// written with a letter (E, D or Q in either case) or as a signed exponent directly
// after the digits (`1.5-3`), or, after an optional sign, one of the words INF,
// INFINITY and NAN (any case; NAN may carry characters in parentheses). Conversions
// use no locale and round exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gmimp {

// The length of the number token at the start of `rest` (the unread part of a record):
// up to the first blank, TAB, comma, slash, closing parenthesis or asterisk, except
// that the closing parenthesis of `NAN(...)` belongs to the token.
std::size_t number_token_length(std::string_view rest);

// A conversion's outcome: `status` is 0, or the failure number (59 for a token that is
// not a number, 64 for one that cannot be converted); `value` is meaningful for 0 only.
struct IntegerReading {
  int status;
  std::int32_t value;
};
struct RealReading {
  int status;
  float value;
};

// An integer item. A token without point and exponent letter must be an exact integer
// in the 32-bit range (else 64, as are INF, NAN and `1-3`); one with a point or an
// exponent letter is converted in double precision and truncated toward zero, giving
// -2147483648 outside the 32-bit range.
IntegerReading read_integer_token(std::string_view token);

// A real item: the nearest binary32 value, ties to even; INF and INFINITY give an
// infinity, NAN a NaN, each with the sign written. A magnitude beyond the largest finite
// binary32 value is 64; one below the smallest subnormal gives zero.
RealReading read_real_token(std::string_view token);

}  // namespace gmimp
