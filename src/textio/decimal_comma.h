// Numbers that look written with a decimal comma. Free-form input takes a comma as a
// separator, so "6,2" reads as the two values 6 and 2: where a record then holds more or
// fewer values than its statement takes, the run warns. A comma between numbers in a
// record of exactly the right count is taken as the separator it may well be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gmimp {

// The values of one record as a statement counts them: values separated by blanks, TABs
// or one comma, a null value for a comma at the start or after a comma, a quoted text as
// one value, `r*c` and `r*` as r values; a slash ends the count.
std::size_t count_values(std::string_view record);

// The first number of `record` among its first `values` values that is directly
// followed by a comma and a digit, with that comma and its digits ("6,2", "-150,5"): a
// token of an optional sign and digits that begins the record or follows a blank, TAB or
// comma. Empty when there is none. (A remark after the values may hold such numbers.)
std::string_view decimal_comma_number(std::string_view record, std::size_t values);

// One line that holds such a number and a count of values other than its statement's.
struct DecimalCommaLine {
  std::int64_t line;       // counted from 1 in the whole file
  std::string_view token;  // as decimal_comma_number gives it
  std::size_t values;      // count_values of the line
};

// The lines of bytes[begin, end) that hold a decimal-comma number among their first
// `values_per_record` values and a count of values other than `values_per_record`. REQUIRES:
// `begin` is the start of a line. The first `most` are listed, `count` counts them all. Only lines
// with a comma are looked at, found by one search over the bytes.
struct DecimalCommaLines {
  std::vector<DecimalCommaLine> listed;
  std::size_t count = 0;
};
DecimalCommaLines suspected_decimal_commas(std::string_view bytes, std::size_t begin,
                                           std::size_t end, std::size_t values_per_record,
                                           std::size_t most);

}  // namespace gmimp
