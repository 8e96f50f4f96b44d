// Thins the points of curves that share their x (one distance, many values) to what a
// figure can show. Points are gathered in narrow bins of log10(x); per bin and series
// the values at the bin's smallest and largest x and the least and greatest value are
// kept, which is enough to draw the curve exactly at pixel resolution however many
// points it has. Bins get coarser when there are very many, so memory stays bounded.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "plot/log_axis.h"

namespace gmimp::plot {

// What one bin keeps of one series; log10 of x, raw values. NaN first_x: no value.
struct SeriesBin {
  float first_x, first_y;  // at the smallest x in the bin
  float last_x, last_y;    // at the largest x
  float min_y, max_y;
};

struct CurveBins {
  explicit CurveBins(int series);

  int series_count;
  int shift = 0;  // bin key = floor(log10(x) * 1024) >> shift
  std::map<std::int32_t, std::size_t> slot_of_key;
  std::vector<SeriesBin> slots;  // series_count entries per bin
  std::int64_t points = 0;       // points with a usable x
  std::int64_t points_without_x = 0;
  std::vector<std::int64_t> values_not_shown;  // per series: not positive and finite
  std::int32_t cached_key = 0;
  std::size_t cached_slot = static_cast<std::size_t>(-1);
};

// Adds one point: x and one value per series (values[s] for s < series_count).
// x or values that are not positive and finite cannot go on a log axis and are counted
// instead of stored.
void add_point(CurveBins& bins, double x, const float* values);

// The least and greatest positive finite x, and value of series s; NaN when none.
struct ValueRange {
  double min, max;
};
ValueRange x_range(const CurveBins& bins);
ValueRange y_range(const CurveBins& bins, int series);

// A point in log10 coordinates.
struct LogPoint {
  double lx, ly;
};

// Series s as polylines, reduced to at most four points per pixel column of `axis`;
// a bin in which the series has no value breaks the line.
std::vector<std::vector<LogPoint>> series_lines(const CurveBins& bins, int series,
                                                const LogAxis& axis);

// A band between two series (lower, upper) with one point per pixel column: the least
// lower and the greatest upper value there. Broken where either has no value.
struct BandPoint {
  double lx, low_ly, high_ly;
};
std::vector<std::vector<BandPoint>> band_segments(const CurveBins& bins, int lower_series,
                                                  int upper_series, const LogAxis& axis);

}  // namespace gmimp::plot
