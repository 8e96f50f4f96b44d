// Log axes: where they end, how ticks are labelled, and that labels never overlap.
#include "plot/log_axis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gmimp::plot {
namespace {

TEST(LogAxis, EndsOnOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    // The ends are given as plain values for reading; the axis itself holds their log10, hence the
    // conversion in the checks.
    double min, max, low, high;  // expected ends as values
  };
  // Each end moves outward to the next 1, 2 or 5: 0.0045 goes down to 0.002 and 1.5 up to 2. A
  // range that is still short then widens, upward first: 10..10 becomes 10..20, 5..20 and 5..50,
  // where the factor is 10 and it stops. Ranges without a positive number fall back to 1..10.
  const Case cases[] = {
      {1, 200, 1, 200},
      {0.0045, 1.5, 0.002, 2},
      {0.04, 6, 0.02, 10},
      {1e-7, 3e-5, 1e-7, 5e-5},
      // Short ranges widen along 1, 2, 5, 10 alternately up and down to a factor of 5.
      {10, 10, 5, 50},
      {2, 2, 1, 5},
      {0.3, 0.4, 0.2, 1},
      // A float step off 200 counts as 200: 200..200 widens to 100..500.
      {199.99998, 200.00002, 100, 500},
      {-1, 0, 1, 10},
      {NAN, NAN, 1, 10},
  };
  for (const Case& c : cases) {
    const LogAxis axis = make_log_axis(c.min, c.max, 0, 100);
    EXPECT_NEAR(axis.low, std::log10(c.low), 1e-9) << c.min << " " << c.max;
    EXPECT_NEAR(axis.high, std::log10(c.high), 1e-9) << c.min << " " << c.max;
    EXPECT_GE(axis.high - axis.low, std::log10(5.0) - 1e-9);
  }
}

TEST(LogAxis, TickLabels) {
  // Each pair is a leading digit and a power of ten. Powers up to 4 are written out; from 5 on,
  // and at -7, the power is raised, and a leading 1 is dropped instead of writing "1×10".
  const std::pair<std::pair<int, int>, const char*> cases[] = {
      {{1, 0}, "1"},
      {{2, -3}, "0.002"},
      {{5, 4}, "50000"},
      {{1, 2}, "100"},
      {{5, -1}, "0.5"},
      {{1, 5}, "10<tspan dy=\"-0.45em\" font-size=\"0.75em\">5</tspan>"},
      {{2, -7}, "2\u00D710<tspan dy=\"-0.45em\" font-size=\"0.75em\">\u22127</tspan>"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(tick_label(value.first, value.second), text);
}

TEST(LogAxis, LabelsNeverOverlapAndEveryAxisHasSome) {
  // From less than one decade to sixty. On 120 pixels, 1e-30..1e30 leaves 2 pixels a decade, so
  // most ticks there must go without a label.
  const std::pair<double, double> ranges[] = {{1, 200},  {1e-4, 10}, {0.2, 0.5}, {1e-30, 1e30},
                                              {1, 1e12}, {0.01, 10}, {3, 7},     {1e-9, 1e-7}};
  for (const auto& [lo, hi] : ranges) {
    for (const double length : {120.0, 250.0, 410.0, 580.0, 1200.0}) {
      for (const AxisDirection direction : {AxisDirection::horizontal, AxisDirection::vertical}) {
        const LogAxis axis = make_log_axis(lo, hi, 0, length);
        const std::vector<AxisTick> ticks = log_axis_ticks(axis, direction);
        // This points into ticks, which is not changed while the loop runs. It moves on only at
        // labelled ticks, so each label is compared with the label before it.
        const AxisTick* previous = nullptr;
        int labelled = 0;
        for (const AxisTick& t : ticks) {
          EXPECT_GE(t.pixel, -1e-6);
          EXPECT_LE(t.pixel, length + 1e-6);
          if (!t.labelled) continue;
          ++labelled;
          if (previous != nullptr) {
            const double gap = std::abs(t.pixel - previous->pixel);
            // Labels on a vertical axis are stacked, so only their height matters and 14 pixels do
            // for any width. On a horizontal axis they are centred on their ticks: widths of 20
            // and 30 need 25 pixels, plus 4 of space.
            const double needed = direction == AxisDirection::vertical
                                      ? 14.0
                                      : (t.label_width + previous->label_width) / 2 + 4;
            EXPECT_GE(gap, needed) << lo << ".." << hi << " over " << length << ": "
                                   << previous->label << " and " << t.label;
          }
          previous = &t;
        }
        // Without this check, an axis with no labels at all would pass the test of overlap.
        EXPECT_GE(labelled, 1) << lo << ".." << hi << " over " << length;
      }
    }
  }
}

}  // namespace
}  // namespace gmimp::plot
