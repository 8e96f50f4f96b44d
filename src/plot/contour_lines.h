// Contour lines of a field given on a regular grid: marching squares on each cell, the
// pieces joined into lines, and each line thinned to the points a drawing needs.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace gmimp::plot {

// A point in grid units: x from 0 to n_x - 1 along a row, y from 0 to n_y - 1 across rows.
struct GridPoint {
  double x = 0;
  double y = 0;
};

using ContourLine = std::vector<GridPoint>;  // closed when its first point is its last

// The lines where `field` (row after row: the value at (x, y) is field[y * n_x + x]) is
// `level`, found cell by cell with the crossing of each edge placed by linear
// interpolation, a saddle cell decided by the mean of its corners. Cells with a corner
// that is not a number are left out, so a line ends there. REQUIRES: field.size() ==
// n_x * n_y.
std::vector<ContourLine> contour_lines(std::span<const double> field, std::size_t n_x,
                                       std::size_t n_y, double level);

// The line with the points left out that lie within `tolerance` of the line through
// the points kept around them (Douglas and Peucker), in the units of the points.
ContourLine thinned(const ContourLine& line, double tolerance);

}  // namespace gmimp::plot
