/*
 * Checks the control file text that control_file_text writes for a distance grid and an optional
 * list of sites. One test compares a small file with its whole expected text, once with two sites
 * and once with none. The other writes 20000 sites with random magnitudes and distances, steps
 * through the text record by record and turns the numbers back into floats with read_real_token,
 * so writer and reader are tested against each other. Both tests share the grid from example_grid.
 */
#include "scenario/control_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "textio/number_token.h"

namespace gmimp::scenario {
namespace {

// The three site classes are deliberately out of order (III, I, II), so a writer that sorted them
// would fail the layout test.
GridControl example_grid() {
  GridControl grid;
  grid.Mw = 6.5f;
  grid.event_type = CoefficientLine::event_type_A;
  grid.fault_type = CoefficientLine::fault_type_NS;
  grid.site_classes = {CoefficientLine::site_class_III, CoefficientLine::site_class_I,
                       CoefficientLine::site_class_II};
  grid.Rrup_min = 0.1f;
  grid.Rrup_max = 200.0f;
  grid.No_dis1 = 60;
  return grid;
}

TEST(ControlText, HasTheProgramsLayoutWithTheExamplesCaptions) {
  const std::vector<ControlSite> sites = {
      {7.0f, CoefficientLine::fault_type_SS, CoefficientLine::event_type_M,
       CoefficientLine::site_class_II, 12.5f},
      {5.5f, CoefficientLine::fault_type_U, CoefficientLine::event_type_A,
       CoefficientLine::site_class_I, 1e-5f},
  };
  const std::string expected =
      "Mw: moment magnitude of the scenario (4.0 to 7.8)\r\n"
      "6.5\r\n"
      "Event type: M = mainshock, A = aftershock\r\n"
      "A\r\n"
      "Fault type: TF thrust, TS thrust-strike-slip, SS strike-slip, NS normal-strike-slip, "
      "NF normal, U unknown\r\n"
      "NS\r\n"
      "Site classes of the three distance-grid files (I rock, II stiff soil, III soft soil), "
      "one per line:\r\n"
      "III\r\nI\r\nII\r\n"
      "Distance grid: log-spaced rupture distances in km\r\n"
      "  Rrup_min: nearest distance (above 0), Rrup_max: farthest distance (at most 200)\r\n"
      "  No.dis1:  number of distances (at least 2)\r\n"
      "Rrup_min  Rrup_max  No.dis1\r\n"
      "0.1  200  60\r\n"
      "Specific sites: 0 = no (distance-grid files only), 1 = yes (list below)\r\n"
      "1\r\n"
      "Number of specific sites:\r\n"
      "2\r\n"
      "Site list, one site per line:\r\n"
      "  Mw      magnitude (not range-checked)\r\n"
      "  TOF     fault type code\r\n"
      "  M/A     event type code\r\n"
      "  class   site class code\r\n"
      "  Rrup    rupture distance in km\r\n"
      "Mw    TOF  M/A  class  Rrup\r\n"
      "7  SS  M  II  12.5\r\n"
      "5.5  U  A  I  1e-05\r\n";
  EXPECT_EQ(control_file_text(example_grid(), &sites), expected);
  // Without sites, the file ends after iflag_specific_sites = 0.
  const std::string grid_only = control_file_text(example_grid(), nullptr);
  // The cut falls just before the flag's "1", the only one followed by the "Number" caption, and
  // "0" takes its place.
  EXPECT_EQ(grid_only, expected.substr(0, expected.find("1\r\nNumber")) + "0\r\n");
}

// The value of a site record's field, read by the program's own token reader.
float read_back(const std::string& record, int field) {
  std::size_t begin = 0;
  // Fields are separated by two blanks, so field 4 starts after the fourth pair: in "7  SS  M  II
  // 12.5" that is position 14. The last field has no pair after it; find then gives npos and
  // substr stops at the record's end.
  for (int k = 0; k < field; ++k) begin = record.find("  ", begin) + 2;
  const std::size_t end = record.find("  ", begin);
  const RealReading reading = read_real_token(record.substr(begin, end - begin));
  EXPECT_EQ(reading.status, 0) << record;
  return reading.value;
}

TEST(ControlText, WritesEveryBinary32SoThatTheProgramReadsItBack) {
  std::mt19937 random(29);
  std::vector<ControlSite> sites;
  for (int n = 0; n < 20000; ++n) {
    // Any finite positive or negative binary32, subnormals and extremes included.
    std::uint32_t bits;
    // Exponent bits that are all ones mean an infinity or a NaN, so such a draw is repeated.
    do bits = random();
    while ((bits & 0x7F800000u) == 0x7F800000u);
    // Rrup gets the same bits with the sign flipped, so each magnitude is written with both signs.
    sites.push_back({std::bit_cast<float>(bits), CoefficientLine::fault_type_TF,
                     CoefficientLine::event_type_M, CoefficientLine::site_class_III,
                     std::bit_cast<float>(bits ^ 0x80000000u)});
  }
  const std::string text = control_file_text(example_grid(), &sites);
  std::size_t at = 0;
  // 26 lines come before the first site record, captions and column heading included. A caption
  // line added to the layout changes this count.
  for (int record = 0; record < 26; ++record) at = text.find("\r\n", at) + 2;
  for (const ControlSite& site : sites) {
    const std::size_t end = text.find("\r\n", at);
    const std::string record = text.substr(at, end - at);
    // Comparing bits rather than values also tells -0 from 0.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read_back(record, 0)),
              std::bit_cast<std::uint32_t>(site.Mw))
        << record;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read_back(record, 4)),
              std::bit_cast<std::uint32_t>(site.Rrup))
        << record;
    at = end + 2;
  }
  // Nothing may follow the last record's line end.
  EXPECT_EQ(at, text.size());
}

}  // namespace
}  // namespace gmimp::scenario
