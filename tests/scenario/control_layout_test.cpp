/*
 * Builds control files from texts and checks their lines, byte for byte where it matters. The
 * append functions add to the end of one ControlText, so they are called in file order: grid
 * records, then the head of the site list, then its sites. Beside the text, ControlText keeps one
 * source per line, which lets a line number be traced to the value that stands there.
 */
#include "scenario/control_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace gmimp::scenario {
namespace {

using namespace std::string_view_literals;

// The lines of a text whose records end in CR LF (none may be left unended).
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "an unended record";
    // Leaving the loop is necessary: npos + 2 wraps round to 1, and the search would start over
    // without end.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The texts shared by the tests; the distance line joins three of them with two blanks, as "1  200
// 100".
const GridRecordTexts grid_texts{"7.0", "M", "SS", {"I", "II", "III"}, "1", "200", "100", "0"};

TEST(ControlLayout, NamesTheSourceOfEveryLine) {
  ControlText out;
  append_grid_records(out, grid_texts);
  append_site_list_head(out, "2");
  append_site_record(out, {"7.0", "SS", "M", "I", "10"});
  append_site_record(out, {"6.5", "TF", "A", "II", "20.0"});
  const std::vector<std::string> lines = lines_of(out.text);
  // Sources and lines must pair up one to one, or every name after the gap would belong to the
  // wrong line.
  ASSERT_EQ(lines.size(), out.sources.size());
  std::string names;
  for (const ControlLineSource& source : out.sources) {
    names += control_line_source_name(source) + ",";
  }
  EXPECT_EQ(names,
            "caption,Mw,caption,event_type,caption,fault_type,caption,site_class_1,site_class_2,"
            "site_class_3,caption,caption,caption,caption,distance_grid,caption,"
            "iflag_specific_sites,caption,n_specific_sites,caption,caption,caption,caption,"
            "caption,caption,caption,site 1,site 2,");
  // The values on their lines, as given.
  const std::vector<std::pair<std::size_t, std::string>> values = {{2, "7.0"},
                                                                   {4, "M"},
                                                                   {6, "SS"},
                                                                   {8, "I"},
                                                                   {9, "II"},
                                                                   {10, "III"},
                                                                   {15, "1  200  100"},
                                                                   {17, "0"},
                                                                   {19, "2"},
                                                                   {27, "7.0  SS  M  I  10"},
                                                                   {28, "6.5  TF  A  II  20.0"}};
  for (const auto& [line, text] : values) EXPECT_EQ(lines[line - 1], text) << "line " << line;
  EXPECT_EQ(lines[25], "Mw    TOF  M/A  class  Rrup");
}

// The texts stand in the file byte for byte, whatever the program will make of them: a
// form's values as typed, refusals included.
TEST(ControlLayout, WritesEveryTextAsItIsGiven) {
  // The sv suffix keeps the length of each literal, so "a\0b" stays three characters; a plain C
  // string would end at the zero.
  for (const std::string_view text :
       {""sv, "6,5"sv, "S\tS"sv, "M A"sv, "a\0b"sv, "'q'"sv, "/"sv, "1*2"sv, "\xE6\x97\xA5"sv}) {
    ControlText out;
    GridRecordTexts grid = grid_texts;
    grid.Mw = text;
    grid.site_classes[1] = text;
    grid.Rrup_max = text;
    append_grid_records(out, grid);
    append_site_list_head(out, text);
    append_site_record(out, {text, text, "M", text, text});
    const std::vector<std::string> lines = lines_of(out.text);
    // 17 grid lines, 9 of the site list's head and one site make 27, even with an empty text,
    // which still gets a line of its own.
    ASSERT_EQ(lines.size(), 27u);
    const std::string t(text);
    EXPECT_EQ(lines[1], t);
    EXPECT_EQ(lines[8], t);
    EXPECT_EQ(lines[14], "1  " + t + "  100");
    EXPECT_EQ(lines[18], t);
    EXPECT_EQ(lines[26], t + "  " + t + "  M  " + t + "  " + t);
  }
}

// The file may end after iflag_specific_sites, or go on with a site list of no site or of
// some, after either flag: the program reads the list only after a 1.
TEST(ControlLayout, EndsAfterTheFlagOrGoesOnWithTheSiteList) {
  ControlText grid_only;
  append_grid_records(grid_only, grid_texts);
  EXPECT_EQ(lines_of(grid_only.text).size(), 17u);
  EXPECT_TRUE(grid_only.text.ends_with("list below)\r\n0\r\n"));

  // The copy takes text and sources together, so the list's head continues the same 17 lines and
  // the comparison can start where the grid part ended.
  ControlText no_site = grid_only;
  append_site_list_head(no_site, "0");
  EXPECT_EQ(no_site.text.substr(grid_only.text.size()),
            "Number of specific sites:\r\n0\r\nSite list, one site per line:\r\n"
            "  Mw      magnitude (not range-checked)\r\n  TOF     fault type code\r\n"
            "  M/A     event type code\r\n  class   site class code\r\n"
            "  Rrup    rupture distance in km\r\nMw    TOF  M/A  class  Rrup\r\n");
  EXPECT_EQ(no_site.sources.size(), 26u);
  EXPECT_EQ(no_site.site_records, 0u);
}

}  // namespace
}  // namespace gmimp::scenario
