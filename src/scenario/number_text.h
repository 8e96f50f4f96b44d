// Numbers as the shortest decimal text that reads back to the same binary number (by
// any reader that rounds to nearest: the program's own, strtod, numpy, JavaScript):
// "7", "0.1", "12.345678", "1e-05". "nan", "inf" and "-inf" for the others.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace gmimp::scenario {

// Appends the shortest text of a binary32 number: it reads back to the same binary32.
void append_shortest(std::string& out, float value);

// The same for binary64.
void append_shortest(std::string& out, double value);

std::string shortest_text(double value);

// The parts one after the other: for messages (a literal followed by a temporary string
// draws a false -Wrestrict warning from GCC 12).
std::string joined(std::initializer_list<std::string_view> parts);

}  // namespace gmimp::scenario
