// The colour scale of a map of values that span orders of magnitude: bands between round
// values (1, 2 and 5 times powers of ten, or fewer where the values span many decades),
// each band a colour of one sequential scale, light for small values and dark for large.
#pragma once

#include <string>
#include <vector>

namespace gmimp::plot {

// The band edges, increasing: the largest round value at or below `smallest`, the
// smallest at or above `largest`, and the round values between, at most about 12
// bands. With no positive finite values, no levels. REQUIRES: smallest <= largest.
std::vector<double> round_levels(double smallest, double largest);

// The colour of band k of n (k = 0 the lowest), as "#rrggbb", from a light yellow through
// orange to a dark red, which readers with the common colour-vision deficiencies see
// in the same order.
std::string band_colour(int k, int n);

// A level as its axis label: "0.05", "20", "1e-05".
std::string level_text(double level);

}  // namespace gmimp::plot
