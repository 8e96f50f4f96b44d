/*
 * Gathers points into narrow bins of log10(x) and reads them back as ranges, lines and bands. An
 * ordered map leads from a bin's key to its row in one flat array, which holds one entry per
 * series. add_point fills the rows and coarsens the bins when the map is full; the readers walk
 * the map in ascending key order, so x rises without sorting. A NaN first_x marks an empty entry
 * throughout. For drawing, the bins that start in the same pixel column are merged before they
 * become points.
 */
#include "plot/curve_bins.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gmimp::plot {
namespace {

constexpr double bins_per_decade = 1024;  // finer than a pixel on any figure of whole decades
constexpr std::size_t most_bins = 8192;
constexpr float none = std::numeric_limits<float>::quiet_NaN();


SeriesBin empty_bin() { return {none, none, none, none, none, none}; }

// Works whichever side lies further left. On equal x the first point of `into` stays and the last
// point of `from` wins, so callers that merge in ascending order keep the true ends of the curve.
void merge(SeriesBin& into, const SeriesBin& from) {
  if (std::isnan(from.first_x)) return;
  if (std::isnan(into.first_x)) {
    into = from;
    return;
  }
  if (from.first_x < into.first_x) {
    into.first_x = from.first_x;
    into.first_y = from.first_y;
  }
  if (from.last_x >= into.last_x) {
    into.last_x = from.last_x;
    into.last_y = from.last_y;
  }
  into.min_y = std::min(into.min_y, from.min_y);
  into.max_y = std::max(into.max_y, from.max_y);
}

std::int32_t key_of(double lx, int shift) {
  const double scaled = std::floor(lx * bins_per_decade);
  return static_cast<std::int32_t>(scaled) >> shift;
}

// Halves the resolution: neighbouring bins merge.
void coarsen(CurveBins& bins) {
  const int n = bins.series_count;
  std::map<std::int32_t, std::size_t> keys;
  std::vector<SeriesBin> slots;
  for (const auto& [key, slot] : bins.slot_of_key) {
    const std::int32_t coarse = key >> 1;
    // The slot number is worked out before the array grows, so it names the row appended next; if
    // the coarse key is already there, try_emplace leaves its slot alone.
    auto [it, added] = keys.try_emplace(coarse, slots.size() / n);
    if (added) slots.resize(slots.size() + n, empty_bin());
    for (int s = 0; s < n; ++s) merge(slots[it->second * n + s], bins.slots[slot * n + s]);
  }
  bins.slot_of_key = std::move(keys);
  bins.slots = std::move(slots);
  ++bins.shift;
  // The rows have been renumbered, so a remembered slot would lead to the wrong bin.
  bins.cached_slot = static_cast<std::size_t>(-1);
}

double log_of(float v) { return std::log10(static_cast<double>(v)); }

// Counts whole pixels from the smaller pixel end, so it works for an axis running in either
// direction.
int column_of(const LogAxis& axis, double lx) {
  const double p = log_to_pixel(axis, lx) - std::min(axis.pixel_low, axis.pixel_high);
  return static_cast<int>(std::floor(p));
}

}  // namespace

CurveBins::CurveBins(int series)
    : series_count(series), values_not_shown(static_cast<std::size_t>(series), 0) {}

void add_point(CurveBins& bins, double x, const float* values) {
  if (!on_log_axis(x)) {
    ++bins.points_without_x;
    return;
  }
  ++bins.points;
  const double lx = std::log10(x);
  std::int32_t key = key_of(lx, bins.shift);
  // A point in the same bin as the one before it skips the map lookup.
  if (bins.cached_slot == static_cast<std::size_t>(-1) || key != bins.cached_key) {
    auto it = bins.slot_of_key.find(key);
    if (it == bins.slot_of_key.end()) {
      if (bins.slot_of_key.size() >= most_bins) {
        coarsen(bins);
        // The shift has changed, so the old key no longer fits; the merged bins may already cover
        // the new one, hence the second lookup.
        key = key_of(lx, bins.shift);
        it = bins.slot_of_key.find(key);
      }
      if (it == bins.slot_of_key.end()) {
        it = bins.slot_of_key.emplace(key, bins.slots.size() / bins.series_count).first;
        bins.slots.resize(bins.slots.size() + bins.series_count, empty_bin());
      }
    }
    bins.cached_key = key;
    bins.cached_slot = it->second;
  }
  // Taken after the resize above, which can move the array.
  SeriesBin* bin = &bins.slots[bins.cached_slot * bins.series_count];
  const auto flx = static_cast<float>(lx);
  for (int s = 0; s < bins.series_count; ++s) {
    const float y = values[s];
    if (!on_log_axis(y)) {
      ++bins.values_not_shown[s];
      continue;
    }
    SeriesBin& b = bin[s];
    if (std::isnan(b.first_x)) {
      b = {flx, y, flx, y, y, y};
      continue;
    }
    if (flx < b.first_x) {
      b.first_x = flx;
      b.first_y = y;
    }
    if (flx >= b.last_x) {
      b.last_x = flx;
      b.last_y = y;
    }
    b.min_y = std::min(b.min_y, y);
    b.max_y = std::max(b.max_y, y);
  }
}

ValueRange x_range(const CurveBins& bins) {
  // The range starts inverted, so low stays above high exactly when no series has a value in any
  // bin.
  float low = std::numeric_limits<float>::infinity(), high = -low;
  const int n = bins.series_count;
  for (const auto& [key, slot] : bins.slot_of_key) {
    for (int s = 0; s < n; ++s) {
      const SeriesBin& b = bins.slots[slot * n + s];
      if (std::isnan(b.first_x)) continue;
      low = std::min(low, b.first_x);
      high = std::max(high, b.last_x);
    }
  }
  if (low > high) {
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  }
  return {std::pow(10.0, static_cast<double>(low)), std::pow(10.0, static_cast<double>(high))};
}

ValueRange y_range(const CurveBins& bins, int series) {
  ValueRange r{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  for (const auto& [key, slot] : bins.slot_of_key) {
    const SeriesBin& b = bins.slots[slot * bins.series_count + series];
    if (std::isnan(b.first_x)) continue;
    // The negated comparison is also true while r.min is NaN, so the first value found replaces
    // it.
    if (!(r.min <= b.min_y)) r.min = b.min_y;
    if (!(r.max >= b.max_y)) r.max = b.max_y;
  }
  return r;
}

std::vector<std::vector<LogPoint>> series_lines(const CurveBins& bins, int series,
                                                const LogAxis& axis) {
  std::vector<std::vector<LogPoint>> lines;
  std::vector<LogPoint> line;
  SeriesBin column = empty_bin();
  int column_index = 0;

  // Writes the first point, the two extremes at the middle x, and the last point, leaving out
  // repeats. On a falling column the maximum comes first: with first 5, last 2, least 1 and
  // greatest 6 the line runs 5, 6, 1, 2.
  const auto emit_column = [&] {
    if (std::isnan(column.first_x)) return;
    const auto push = [&](double lx, float y) {
      const LogPoint p{lx, log_of(y)};
      if (line.empty() || line.back().lx != p.lx || line.back().ly != p.ly) line.push_back(p);
    };
    push(column.first_x, column.first_y);
    const double middle = (static_cast<double>(column.first_x) + column.last_x) / 2;
    const bool falling = column.first_y >= column.last_y;
    const float second = falling ? column.max_y : column.min_y;
    const float third = falling ? column.min_y : column.max_y;
    if (second != column.first_y && second != column.last_y) push(middle, second);
    if (third != column.first_y && third != column.last_y) push(middle, third);
    push(column.last_x, column.last_y);
    column = empty_bin();
  };
  const auto end_line = [&] {
    emit_column();
    if (!line.empty()) lines.push_back(std::move(line));
    // A moved-from vector has no guaranteed content, so it is cleared before reuse.
    line.clear();
  };

  for (const auto& [key, slot] : bins.slot_of_key) {
    const SeriesBin& b = bins.slots[slot * bins.series_count + series];
    // A break needs a bin that exists but lacks this series; a stretch of x without any bin is
    // simply bridged by the line.
    if (std::isnan(b.first_x)) {
      end_line();
      continue;
    }
    const int c = column_of(axis, b.first_x);
    if (!std::isnan(column.first_x) && c != column_index) emit_column();
    column_index = c;
    merge(column, b);
  }
  end_line();
  return lines;
}

std::vector<std::vector<BandPoint>> band_segments(const CurveBins& bins, int lower_series,
                                                  int upper_series, const LogAxis& axis) {
  std::vector<std::vector<BandPoint>> segments;
  std::vector<BandPoint> segment;
  SeriesBin low = empty_bin(), high = empty_bin();
  int column_index = 0;
  const auto emit_column = [&] {
    if (std::isnan(low.first_x)) return;
    const double lx = (static_cast<double>(low.first_x) + low.last_x) / 2;
    // The extremes are taken separately, so the band covers every value in the column even if they
    // lie at different x.
    segment.push_back({lx, log_of(low.min_y), log_of(high.max_y)});
    low = high = empty_bin();
  };
  for (const auto& [key, slot] : bins.slot_of_key) {
    const SeriesBin& l = bins.slots[slot * bins.series_count + lower_series];
    const SeriesBin& h = bins.slots[slot * bins.series_count + upper_series];
    if (std::isnan(l.first_x) || std::isnan(h.first_x)) {
      emit_column();
      if (!segment.empty()) segments.push_back(std::move(segment));
      segment.clear();
      continue;
    }
    const int c = column_of(axis, l.first_x);
    // The column follows the lower series alone; both sides are merged and emitted together so
    // that they stay in step.
    if (!std::isnan(low.first_x) && c != column_index) emit_column();
    column_index = c;
    merge(low, l);
    merge(high, h);
  }
  emit_column();
  if (!segment.empty()) segments.push_back(std::move(segment));
  return segments;
}

}  // namespace gmimp::plot
