// Formatted editing of result fields: fixed-point Fw.d, exponent Ew.d, text Aw, and the
// positioning editor TRn, assembled into records.
//
// The field editors write exactly `w` bytes at `out`, rounding the exact binary value of
// the binary32 number to the digits shown (ties to even); a value that does not fit
// gives w asterisks. They use no locale and no stream or printf machinery.
#pragma once

#include <cstddef>
#include <string_view>

namespace gmimp {

// Fw.d. REQUIRES: w >= 1, 0 <= d.
void fixed_field(char* out, int w, int d, float x);

// Ew.d with scale 0. REQUIRES: w >= 1, d >= 1.
void exponent_field(char* out, int w, int d, float x);

// Aw: a shorter text right-justified after blanks, a longer one cut to its first w
// bytes. REQUIRES: w >= 1.
void text_field(char* out, int w, std::string_view text);

}  // namespace gmimp
