// A list of sites as text, one site a line: "lon lat" or "lon lat site-class", as pasted
// from a spreadsheet or typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gmimp::scenario_tool {

struct SiteLine {
  double lon = 0;
  double lat = 0;
  std::string site_class;  // as written; empty when the line has none
  int line = 0;            // its line number, from 1
};

// The sites of `text`. The values of a line are separated by blanks, tabs or semicolons;
// in a line with none of those, by commas (so "103,2 31,1" is not read as four numbers).
// Blank lines and lines beginning with # are passed over, and so is a first line whose
// first value is a word (a heading: it begins with a letter). Returns what is wrong with the first
// line that is not a site ("line 4: \"103,2\" is not a number"), or empty.
std::string read_site_lines(std::string_view text, std::vector<SiteLine>& sites);

}  // namespace gmimp::scenario_tool
