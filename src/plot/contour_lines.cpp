#include "plot/contour_lines.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace gmimp::plot {
namespace {

// A crossing lies on a grid edge: the edge from point (x, y) to (x + 1, y) or to
// (x, y + 1), named by the point and the direction.
using EdgeId = std::uint64_t;

EdgeId horizontal_edge(std::size_t x, std::size_t y, std::size_t n_x) {
  return 2 * (static_cast<EdgeId>(y) * n_x + x);
}
EdgeId vertical_edge(std::size_t x, std::size_t y, std::size_t n_x) {
  return 2 * (static_cast<EdgeId>(y) * n_x + x) + 1;
}

struct Crossing {
  EdgeId edge = 0;
  GridPoint point;
};

struct Piece {
  Crossing a, b;
};

// Where the field crosses 0 between corner values f0 at p0 and f1 at p1 (of opposite
// signs, one of them possibly 0).
GridPoint between(GridPoint p0, double f0, GridPoint p1, double f1) {
  const double t = f0 / (f0 - f1);
  return {p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y)};
}

// The pieces of one cell whose corners, counter-clockwise from (x, y), hold f[0..3]
// (the field minus the level); a corner at 0 counts as above.
void cell_pieces(std::size_t x, std::size_t y, std::size_t n_x, const std::array<double, 4>& f,
                 std::vector<Piece>& pieces) {
  const auto xd = static_cast<double>(x), yd = static_cast<double>(y);
  const std::array<GridPoint, 4> corner = {GridPoint{xd, yd}, GridPoint{xd + 1, yd},
                                           GridPoint{xd + 1, yd + 1}, GridPoint{xd, yd + 1}};
  // Edge k runs from corner k to corner k + 1.
  const std::array<EdgeId, 4> edge = {horizontal_edge(x, y, n_x), vertical_edge(x + 1, y, n_x),
                                      horizontal_edge(x, y + 1, n_x), vertical_edge(x, y, n_x)};
  std::array<bool, 4> above{};
  for (int k = 0; k < 4; ++k) above[k] = f[k] >= 0;
  std::array<Crossing, 4> crossing;
  std::array<bool, 4> crossed{};
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    const int next = (k + 1) % 4;
    if (above[k] == above[next]) continue;
    crossed[k] = true;
    crossing[k] = {edge[k], between(corner[k], f[k], corner[next], f[next])};
    ++count;
  }
  if (count == 2) {
    int first = -1;
    for (int k = 0; k < 4; ++k) {
      if (!crossed[k]) continue;
      if (first < 0) {
        first = k;
      } else {
        pieces.push_back({crossing[first], crossing[k]});
      }
    }
  } else if (count == 4) {
    // A saddle: the corners above are joined through the middle when the mean is above.
    const bool middle_above = (f[0] + f[1] + f[2] + f[3]) / 4 >= 0;
    if (middle_above == above[0]) {
      pieces.push_back({crossing[0], crossing[3]});
      pieces.push_back({crossing[1], crossing[2]});
    } else {
      pieces.push_back({crossing[0], crossing[1]});
      pieces.push_back({crossing[2], crossing[3]});
    }
  }
}

// Joins pieces that share a crossing into lines, open ones from their ends first.
std::vector<ContourLine> joined_lines(const std::vector<Piece>& pieces) {
  std::unordered_map<EdgeId, std::array<int, 2>> at;  // the pieces of each crossing
  for (int k = 0; k < static_cast<int>(pieces.size()); ++k) {
    for (const EdgeId e : {pieces[k].a.edge, pieces[k].b.edge}) {
      auto [slot, added] = at.try_emplace(e, std::array<int, 2>{-1, -1});
      slot->second[slot->second[0] < 0 ? 0 : 1] = k;
    }
  }
  std::vector<bool> used(pieces.size(), false);
  std::vector<ContourLine> lines;
  const auto walk = [&](int start, bool from_a) {
    ContourLine line;
    int k = start;
    Crossing here = from_a ? pieces[k].a : pieces[k].b;
    line.push_back(here.point);
    while (k >= 0 && !used[k]) {
      used[k] = true;
      const Crossing next = pieces[k].a.edge == here.edge ? pieces[k].b : pieces[k].a;
      line.push_back(next.point);
      here = next;
      const std::array<int, 2>& both = at[here.edge];
      k = both[0] == k ? both[1] : both[0];
    }
    lines.push_back(std::move(line));
  };
  for (int k = 0; k < static_cast<int>(pieces.size()); ++k) {
    if (used[k]) continue;
    if (at[pieces[k].a.edge][1] < 0)
      walk(k, true);
    else if (at[pieces[k].b.edge][1] < 0)
      walk(k, false);
  }
  for (int k = 0; k < static_cast<int>(pieces.size()); ++k) {
    if (!used[k]) walk(k, true);
  }
  return lines;
}

double distance_to_line(GridPoint p, GridPoint a, GridPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return std::hypot(p.x - a.x, p.y - a.y);
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

}  // namespace

std::vector<ContourLine> contour_lines(std::span<const double> field, std::size_t n_x,
                                       std::size_t n_y, double level) {
  std::vector<Piece> pieces;
  for (std::size_t y = 0; y + 1 < n_y; ++y) {
    for (std::size_t x = 0; x + 1 < n_x; ++x) {
      const std::array<double, 4> f = {field[y * n_x + x] - level, field[y * n_x + x + 1] - level,
                                       field[(y + 1) * n_x + x + 1] - level,
                                       field[(y + 1) * n_x + x] - level};
      if (std::isnan(f[0]) || std::isnan(f[1]) || std::isnan(f[2]) || std::isnan(f[3])) continue;
      cell_pieces(x, y, n_x, f, pieces);
    }
  }
  return joined_lines(pieces);
}

ContourLine thinned(const ContourLine& line, double tolerance) {
  if (line.size() < 3) return line;
  std::vector<bool> keep(line.size(), false);
  keep.front() = keep.back() = true;
  std::vector<std::pair<std::size_t, std::size_t>> spans = {{0, line.size() - 1}};
  while (!spans.empty()) {
    const auto [first, last] = spans.back();
    spans.pop_back();
    double farthest = -1;
    std::size_t at = first;
    for (std::size_t k = first + 1; k < last; ++k) {
      const double d = distance_to_line(line[k], line[first], line[last]);
      if (d > farthest) farthest = d, at = k;
    }
    if (farthest > tolerance) {
      keep[at] = true;
      spans.emplace_back(first, at);
      spans.emplace_back(at, last);
    }
  }
  ContourLine out;
  for (std::size_t k = 0; k < line.size(); ++k) {
    if (keep[k]) out.push_back(line[k]);
  }
  return out;
}

}  // namespace gmimp::plot
