#include "plot/map_levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

// The mantissas of the round values of one decade, for every number of them per decade.
const std::vector<std::vector<double>> mantissas = {{1, 2, 5}, {1, 3}, {1}};

// The round values m * 10^d from `low` to `high` with the given mantissas.
std::vector<double> levels_with(const std::vector<double>& steps, double low, double high) {
  const int first = static_cast<int>(std::floor(std::log10(low))) - 1;
  const int last = static_cast<int>(std::ceil(std::log10(high))) + 1;
  std::vector<double> all;
  for (int d = first; d <= last; ++d) {
    // Powers of ten made exactly, and a value below 1 by one correctly rounded division,
    // so that the levels are the same bits on every platform.
    double power = 1;
    for (int k = 0; k < std::abs(d); ++k) power *= 10;
    for (const double m : steps) all.push_back(d >= 0 ? m * power : m / power);
  }
  // The largest at or below low, up to the smallest at or above high (a relative
  // margin keeps a value that is itself round from opening a band of its own).
  std::size_t begin = 0;
  while (begin + 1 < all.size() && all[begin + 1] <= low * (1 + 1e-9)) ++begin;
  std::size_t end = begin;
  while (end + 1 < all.size() && all[end] < high * (1 - 1e-9)) ++end;
  return {all.begin() + static_cast<std::ptrdiff_t>(begin),
          all.begin() + static_cast<std::ptrdiff_t>(end) + 1};
}

struct Rgb {
  double r, g, b;
};

// A light yellow to dark red scale (ColorBrewer's YlOrRd), in nine steps.
constexpr std::array<Rgb, 9> scale = {{{255, 255, 204},
                                       {255, 237, 160},
                                       {254, 217, 118},
                                       {254, 178, 76},
                                       {253, 141, 60},
                                       {252, 78, 42},
                                       {227, 26, 28},
                                       {189, 0, 38},
                                       {128, 0, 38}}};

}  // namespace

std::vector<double> round_levels(double smallest, double largest) {
  if (!(largest > 0) || !std::isfinite(largest)) return {};
  const double low = smallest > 0 ? smallest : largest;
  std::vector<double> levels;
  for (const std::vector<double>& steps : mantissas) {
    levels = levels_with(steps, low, largest);
    if (levels.size() <= 13) break;
  }
  if (levels.size() < 2) levels.push_back(levels.back() * 10);
  return levels;
}

std::string band_colour(int k, int n) {
  const double t = n > 1 ? static_cast<double>(k) / (n - 1) : 0.5;
  const double at = t * (scale.size() - 1);
  const auto i = std::min(static_cast<std::size_t>(at), scale.size() - 2);
  const double f = at - static_cast<double>(i);
  const auto mix = [f](double a, double b) {
    return static_cast<int>(std::lround(a + f * (b - a)));
  };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", mix(scale[i].r, scale[i + 1].r),
                mix(scale[i].g, scale[i + 1].g), mix(scale[i].b, scale[i + 1].b));
  return text;
}

std::string level_text(double level) { return short_number(level, 3); }

}  // namespace gmimp::plot
