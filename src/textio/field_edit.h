// Formatted editing of result fields: fixed-point Fw.d, exponent Ew.d and text Aw.
// (Records assembled from these fields, with the positioning editor TRn, are in
// formatted_record.h.)
//
// Each editor writes exactly `w` bytes at `out` and nothing else, so callers can edit
// straight into a record buffer at fixed column offsets. The numeric editors round the
// exact binary value of the binary32 number to the digits shown, to the nearest with
// ties to the even digit, using integer arithmetic only (no locale, no stream or printf
// machinery). A value that does not fit gives w asterisks. A negative value shows its
// minus sign even when it rounds to zero; a zero of either sign shows none. An
// infinity is `Infinity` or `-Infinity`, `Inf` or `-Inf` in a narrower field, asterisks
// below that; NaN is `NaN`, asterisks below 3 columns. A width below 1 writes nothing.
#pragma once

#include <cstddef>
#include <string_view>

namespace gmimp {

// Fw.d: an optional minus, the integer digits (a single 0 only where the field has room
// for it, or when d is 0), the point and d digits, right-justified. REQUIRES: d >= 0.
void fixed_field(char* out, int w, int d, float x);

// Ew.d with scale 0: an optional minus, `0` where the field has room, the point, d
// digits with the first not 0 (unless x is 0), then E, the exponent's sign and two
// digits; beyond 99 the sign and three digits. Right-justified. REQUIRES: d >= 1.
void exponent_field(char* out, int w, int d, float x);

// Aw: a shorter text right-justified after blanks, a longer one cut to its first w
// bytes; bytes are copied unchanged.
void text_field(char* out, int w, std::string_view text);

}  // namespace gmimp
