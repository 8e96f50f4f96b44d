/*
 * Reads a pasted list of sites line by line, splitting each line into views and turning the first
 * two into numbers. It stops at the first bad line and returns the message; sites read before it
 * stay in `sites`. Blank and comment lines are counted too, so the number in a message is the
 * line's place in the text.
 */
#include "scenario_tool/site_text.h"

#include <cctype>

#include "model/categorical_terms.h"
#include "scenario/number_text.h"
#include "scenario_tool/tool_options.h"

namespace gmimp::scenario_tool {
namespace {

using scenario::joined;

// The separators are chosen per line. A run of them counts as one, so "103.2;;31.1" gives two
// values and no empty one; the views point into `line`.
std::vector<std::string_view> values_of(std::string_view line) {
  const bool commas_separate = line.find_first_of(" \t;") == std::string_view::npos;
  const std::string_view separators = commas_separate ? std::string_view(",") : " \t;";
  std::vector<std::string_view> values;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t begin = line.find_first_not_of(separators, at);
    if (begin == std::string_view::npos) break;
    const std::size_t end = line.find_first_of(separators, begin);
    // When no separator follows, `end` is npos and substr cuts the oversized length to the rest of
    // the line.
    values.push_back(line.substr(begin, end - begin));
    at = end == std::string_view::npos ? line.size() : end;
  }
  return values;
}

std::string number_problem(int line, std::string_view value, std::string_view what) {
  const bool comma = value.find(',') != std::string_view::npos;
  return joined({"line ", std::to_string(line), ": \"", value, "\" is not a ", what,
                 comma ? " (a decimal comma? write a point)" : ""});
}

}  // namespace

std::string read_site_lines(std::string_view text, std::vector<SiteLine>& sites) {
  int number = 0;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> values = values_of(line);
    if (values.empty() || values[0].starts_with('#')) continue;
    SiteLine site;
    site.line = number;
    // A heading begins with a word: a first value that begins like a number and is none
    // ("103,2") is an error, not a heading.
    const unsigned char lead = static_cast<unsigned char>(values[0][0]);
    // `first` lasts until the first line that has values and is no comment, so a heading may
    // follow comments. `lead` is unsigned because isalpha is undefined for negative char values.
    const bool heading = first && std::isalpha(lead) && !read_real(values[0], site.lon);
    first = false;
    if (heading) continue;
    if (!read_real(values[0], site.lon)) return number_problem(number, values[0], "longitude");
    if (values.size() < 2) {
      return joined({"line ", std::to_string(number), ": a site needs a longitude and a latitude"});
    }
    if (!read_real(values[1], site.lat)) return number_problem(number, values[1], "latitude");
    if (values.size() >= 3) {
      site.site_class = values[2];
      // The class is only checked here; the site keeps its text as written.
      if (!site_class_line(Code::from(values[2]))) {
        return joined({"line ", std::to_string(number), ": site class \"", values[2],
                       "\" is none of I, II, III"});
      }
    }
    if (values.size() > 3) {
      return joined({"line ", std::to_string(number), ": \"", values[3],
                     "\" after the site class: a site is lon lat [site class]"});
    }
    sites.push_back(site);
  }
  return {};
}

}  // namespace gmimp::scenario_tool
