// What labels and file names tell: periods of spectral measures, scenarios of grid
// files, the order of site classes, and text made safe for SVG and file names.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "plot/file_name.h"
#include "plot/label_period.h"
#include "plot/result_collectors.h"
#include "plot/site_class_order.h"
#include "plot/svg_text.h"
#include "sample_results.h"

namespace gmimp::plot {
namespace {

TEST(SpectralPeriod, ReadFromTheLabel) {
  // A number without a unit is in seconds, and "ms" divides by 1000. A number followed by '%' is
  // passed over, so "PSA5%_0.2s" gives 0.2 and not 5.
  const std::pair<const char*, double> periodic[] = {
      {"SA(0.1s)", 0.1}, {"SA0.1", 0.1},     {"T0.100", 0.1},     {"PSA_1.0", 1.0},
      {"SA(1s)", 1.0},   {"SA(100ms)", 0.1}, {"PSA5%_0.2s", 0.2}, {"Sa(T=3.0)", 3.0},
      {"SA .5", 0.5},    {"SA(10)", 10.0},
  };
  for (const auto& [label, period] : periodic) {
    const auto got = label_period(label);
    ASSERT_TRUE(got.has_value()) << label;
    EXPECT_DOUBLE_EQ(*got, period) << label;
  }
  // A label with only a percentage has no period, and a period of zero counts as none.
  for (const char* label : {"PGV", "Arias", "", "SA(0s)", "5%"})
    EXPECT_FALSE(label_period(label)) << label;
}

TEST(SpectralPeriod, MeasuresSortedByPeriodWithPgaApart) {
  std::array<std::string, 23> labels;
  // Periods fall as the index rises: index 1 has 22 s and index 22 has 1 s. The sorted order is
  // thus the reverse of the file's, and a list left unsorted fails.
  for (int i = 0; i < 23; ++i) labels[i] = "SA(" + std::to_string(23 - i) + "s)";
  labels[0] = "PGV";
  labels[5] = "pga";
  const SpectraContent c = spectra_content(labels);
  EXPECT_EQ(c.peak_acceleration, std::vector<int>{5});
  EXPECT_EQ(c.left_out, std::vector<int>{0});
  // Of 23 labels, index 0 has no period and index 5 is the peak acceleration, found in lower case
  // too, which leaves 21.
  ASSERT_EQ(c.periodic.size(), 21u);
  EXPECT_EQ(c.periodic.front(), 22);
  EXPECT_DOUBLE_EQ(c.periods.front(), 1.0);
  EXPECT_DOUBLE_EQ(c.periods.back(), 22.0);
}

TEST(SpectralPeriod, AMeasureIsChosenByItsLabelOrItsPeriod) {
  const MeasureLabels labels = testing::standard_labels();
  struct Case {
    const char* choice;
    int measure;
  };
  // The result is an index from 0, or -1 when nothing fits, while a bare number counts from 1:
  // "17" gives 16 and "24" is past the end. An empty choice takes the first measure. A period may
  // be written another way, as 1000ms for 1s, but the name before it must agree, so PSA does not
  // find SA.
  for (const Case& c : {Case{"", 0}, Case{"PGV", 1}, Case{"sa(1s)", 16}, Case{"SA(1.0s)", 16},
                        Case{"SA(1.00s)", 16}, Case{"sa(0.040s)", 2}, Case{"SA(1000ms)", 16},
                        Case{"PSA(1s)", -1}, Case{"SA(1.1s)", -1}, Case{"17", 16}, Case{"24", -1}}) {
    EXPECT_EQ(choose_measure(labels, c.choice), c.measure) << c.choice;
  }
}

TEST(FileName, ScenarioOfAGridFile) {
  struct Case {
    const char* name;
    bool ok;
    GridScenario scenario;
  };
  const Case cases[] = {
      {"GMIMPs_6.5-M-SS-II.dat", true, {"6.5", "M", "SS", "II"}},
      {"GMIMPs_7.0-A-TF-III.dat", true, {"7.0", "A", "TF", "III"}},
      {"GMIMPs_6.5-M-SS-.dat", true, {"6.5", "M", "SS", ""}},
      {"GMIMPs_NaN-M-SS-I-x.dat", true, {"NaN", "M", "SS", "I-x"}},
      {"GMIMPs_6.5-M-SS.dat", false, {}},
      {"GMIMPs_6.5-M-SS-I.txt", false, {}},
      {"gmimps_6.5-M-SS-I.dat", false, {}},
  };
  for (const Case& c : cases) {
    const auto got = parse_grid_file_name(c.name);
    // ASSERT, because the lines below read through got, which must hold a value by then.
    ASSERT_EQ(got.has_value(), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(got->mw, c.scenario.mw);
    EXPECT_EQ(got->event_type, c.scenario.event_type);
    EXPECT_EQ(got->fault_type, c.scenario.fault_type);
    EXPECT_EQ(got->site_class, c.scenario.site_class);
  }
  // This test of a name is wider than the parser above: the specific-sites file passes although it
  // names no scenario.
  EXPECT_TRUE(is_result_file_name("GMIMPs_specific_sites_siteclass.dat"));
  EXPECT_FALSE(is_result_file_name("GMIMPs_.da"));
}

TEST(SiteClassOrder, RomanNumeralsByValueThenOthers) {
  std::vector<std::string> classes = {"B", "III", "", "IV", "I", "A", "II"};
  std::sort(classes.begin(), classes.end(), site_class_before);
  // Roman numerals come first, by value. All other names follow in byte order, which puts the
  // empty one ahead of "A".
  EXPECT_EQ(classes, (std::vector<std::string>{"I", "II", "III", "IV", "", "A", "B"}));
}

TEST(SvgText, EscapesAndReplacesWhatXmlCannotHold) {
  EXPECT_EQ(xml_text("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
  EXPECT_EQ(xml_text("SA \u03C3 \u00B1"), "SA \u03C3 \u00B1");  // valid UTF-8 passes
  EXPECT_EQ(xml_text("\xB5\xD8"), "\uFFFD\uFFFD");              // GBK bytes are not UTF-8
  // The literal is split because a hex escape takes every hex digit that follows: "\x01b" would be
  // the single character 0x1B.
  EXPECT_EQ(xml_text("a\x01"
                     "b"),
            "a\uFFFDb");
  EXPECT_EQ(xml_text("\xE2\x82"), "\uFFFD\uFFFD");            // a cut sequence
  EXPECT_EQ(xml_text("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");  // a surrogate
}

// Coordinates are written by integers where that is exact: the same text as
// std::to_chars(fixed) for every value, the ties between two decimals included.
TEST(SvgText, NumbersAreWhatToCharsWrites) {
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(880);
  const auto reference = [](double value, int decimals) {
    // The longest finite double has 309 digits before the point; with a sign, the point and 4
    // decimals that is 315 characters, so to_chars cannot run out of room.
    char buffer[400];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
            .ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    // Zeros are cut only after a decimal point. Without this check, 100 with no decimals would
    // shrink to "1".
    if (text.find('.') != std::string_view::npos) {
      while (text.back() == '0') text.remove_suffix(1);
      if (text.back() == '.') text.remove_suffix(1);
    }
    // A small negative value rounds to "-0.00", which the cuts above turn into "-0"; it is written
    // as "0".
    return text == "-0" ? std::string("0") : std::string(text);
  };
  // Ties such as 0.125, decimals with no exact binary form such as 1.005, and values that reach
  // the limit of a 32-bit integer once scaled: 21474836.47 times 100 is 2147483647.
  std::vector<double> values = {1.0,         -1.0,        0.125, 1.125, 2.5,     3.5,
                                12.345,      12.355,      0.995, 1.005, 879.995, 1.0 / 3.0,
                                2147483.645, 21474836.47, 1e-9,  5e8,   -0.0};
  for (int n = 0; n < 300000; ++n) {
    const int kind = static_cast<int>(random() % 3);
    double v = 0;
    if (kind == 0) {  // coordinates of a figure
      v = static_cast<double>(random() % 2000000) / 1000.0 - 100.0;
    } else if (kind == 1) {  // exact ties: odd multiples of a half unit of the last place
      // Eighths are exact in binary, so 0.125 or 0.375 lies precisely halfway between two values
      // of two decimals. The neighbours added below lie just off the tie and must round to their
      // own side.
      v = (static_cast<double>(random() % 100000) * 2 + 1) / 8.0;
    } else {  // any bits
      v = std::bit_cast<double>(random());
    }
    values.push_back(v);
    values.push_back(std::nextafter(v, 1e300));
    values.push_back(std::nextafter(v, -1e300));
  }
  for (const double v : values) {
    for (const int decimals : {0, 1, 2, 3, 4}) {
      // Random bits also give infinities and NaN, which are not compared.
      if (!std::isfinite(v)) continue;
      ASSERT_EQ(number_text(v, decimals), reference(v, decimals)) << v << " " << decimals;
    }
  }
}

TEST(SvgText, NumbersAndFileNamePieces) {
  EXPECT_EQ(number_text(12.5), "12.5");
  EXPECT_EQ(number_text(-0.001), "0");
  EXPECT_EQ(number_text(3.0), "3");
  EXPECT_EQ(number_text(0.126, 2), "0.13");
  EXPECT_EQ(short_number(10.471285), "10.47");
  EXPECT_EQ(file_name_piece("SA(0.1s)"), "SA_0.1s");
  EXPECT_EQ(file_name_piece("a/b\\c d"), "a_b_c_d");
  // The underscore in front keeps a piece from being "..", the parent folder. Elsewhere an
  // underscore stands for characters that are not kept, but none is left at the end of "SA(0.1s)"
  // or at the start of the last case.
  EXPECT_EQ(file_name_piece(".."), "_..");
  EXPECT_EQ(file_name_piece("\xB5\xD8PGA"), "PGA");
}

}  // namespace
}  // namespace gmimp::plot
