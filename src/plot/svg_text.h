// Text and numbers for hand-written SVG and HTML: escaping that always yields
// well-formed XML, and short locale-free numbers for coordinates.
#pragma once

#include <string>
#include <string_view>

namespace gmimp::plot {

// Appends `text` for XML content or a quoted attribute: & < > " ' become entities;
// bytes that are not valid UTF-8, and control characters other than tab, become U+FFFD,
// since labels from a coefficient table may be in any code page.
void append_xml_text(std::string& out, std::string_view text);
std::string xml_text(std::string_view text);

// Appends `value` rounded to `decimals` places, trailing zeros and point dropped
// ("12.5", "-3", "0.25"); "0" for values that are not finite.
void append_number(std::string& out, double value, int decimals = 2);
std::string number_text(double value, int decimals = 2);

// Appends ` name="value"` with the value as append_number writes it.
void append_attribute(std::string& out, std::string_view name, double value, int decimals = 2);

// `value` with exactly `decimals` places, trailing zeros kept ("9.70"); "NaN",
// "Infinity" or "-Infinity" for values that are not finite.
std::string fixed_text(double value, int decimals);

// `value` with `digits` significant digits for captions, e.g. 10.47, 100, 1.5e-05.
std::string short_number(double value, int digits = 4);

// A count with its digits grouped by thousands: 1,000,000.
std::string grouped_count(long long count);

// A name made of letters, digits, ".", "-" and "_" only, for output file names;
// every run of other bytes becomes one "_", and "_" at either end is dropped.
std::string file_name_piece(std::string_view text);

}  // namespace gmimp::plot
