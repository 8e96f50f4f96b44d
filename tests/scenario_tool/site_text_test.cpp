/*
 * Checks the reader that turns pasted text into a list of sites, each with longitude, latitude, an
 * optional site class and its line number. One test mixes separators and line ends in a single
 * text; the other pairs bad texts with the exact problem returned. An empty result means that the
 * text was read.
 */
#include "scenario_tool/site_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gmimp::scenario_tool {
namespace {

TEST(SiteText, ReadsSitesAsPastedFromASpreadsheet) {
  std::vector<SiteLine> sites;
  const std::string text =
      "lon\tlat\tclass\r\n"   // a heading
      "103.2\t31.2\tII\r\n"   // tabs
      "\r\n"                  // blank
      "# a remark\n"          //
      "104.5,31.0\n"          // commas alone separate
      "104.25 ; 30.5;III\n"   // semicolons and blanks
      "  -70.5   -33.25  I";  // no end of line
  ASSERT_EQ(read_site_lines(text, sites), "");
  ASSERT_EQ(sites.size(), 4u);
  EXPECT_EQ(sites[0].lon, 103.2);
  EXPECT_EQ(sites[0].lat, 31.2);
  EXPECT_EQ(sites[0].site_class, "II");
  // Headings, blank lines and remarks are skipped but still counted, so the number matches the
  // line in the pasted text.
  EXPECT_EQ(sites[0].line, 2);
  EXPECT_EQ(sites[1].lon, 104.5);
  EXPECT_EQ(sites[1].site_class, "");
  EXPECT_EQ(sites[1].line, 5);
  EXPECT_EQ(sites[2].lat, 30.5);
  EXPECT_EQ(sites[2].site_class, "III");
  EXPECT_EQ(sites[3].lon, -70.5);
  EXPECT_EQ(sites[3].line, 7);
}

TEST(SiteText, NamesTheFirstLineThatIsNotASite) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"103,2 31,1\n", "line 1: \"103,2\" is not a longitude (a decimal comma? write a point)"},
      {"103.2 31.1\n104 x\n", "line 2: \"x\" is not a latitude"},
      {"103.2\n", "line 1: a site needs a longitude and a latitude"},
      {"lon lat\nlon lat\n", "line 2: \"lon\" is not a longitude"},
      {"103.2 31.1 IV\n", "line 1: site class \"IV\" is none of I, II, III"},
      {"103.2 31.1 II x\n", "line 1: \"x\" after the site class: a site is lon lat [site class]"},
      {"1e999 31\n", "line 1: \"1e999\" is not a longitude"},
  };
  for (const auto& c : cases) {
    std::vector<SiteLine> sites;
    // In "103,2 31,1" the blank separates, so the comma stays part of the number and is refused. A
    // heading passes on the first line but not on the second, and 1e999 is refused because it
    // overflows a double.
    EXPECT_EQ(read_site_lines(c.text, sites), c.problem) << c.text;
  }
}

}  // namespace
}  // namespace gmimp::scenario_tool
