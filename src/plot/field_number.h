// Turns the text of one numeric field of a result file into a number for plotting.
// Accepts what the field editors write (E15.7, F6.2, F12.5, "Infinity", "Inf", "NaN",
// a field of asterisks) and the exponent form without "E" for three-digit exponents.
// The value is close to the text's but need not be its nearest binary32: plots do not
// need the last digit, and the CSV copies the text itself.
#pragma once

#include <string_view>

namespace gmimp::plot {

struct FieldNumber {
  bool ok = false;  // false: the text is not a number in any of the forms above
  float value = 0;  // NaN for a field of asterisks (a value too wide for its field)
};

// REQUIRES: `field` is the whole field, blanks included; blanks around the number are
// ignored, blanks inside it or an empty field make it not a number.
FieldNumber parse_field_number(std::string_view field);

}  // namespace gmimp::plot
