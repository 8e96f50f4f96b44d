// Sines, cosines and arc tangents in binary64, made of additions, multiplications,
// divisions and square roots alone, so that a site's distances come out the same bits
// on every platform (the C libraries' sin, cos and atan2 differ in their last bits from
// one system to the next; the page's WebAssembly build has a C library of its own).
// Each result is within 2 units in the last place of the exact value.
#pragma once

namespace gmimp::scenario {

inline constexpr double pi = 3.141592653589793;

struct SineCosine {
  double sine = 0;
  double cosine = 1;
};

// sin and cos of an angle in degrees. The angle is brought to [-45, 45] degrees by
// subtracting a multiple of 90 exactly, so that 90, 180, 270 give exact zeros and ones,
// and only then turned into radians. REQUIRES: |degrees| < 2^52.
SineCosine sin_cos_degrees(double degrees);

// sin and cos of an angle in radians. REQUIRES: |radians| < 2^20.
SineCosine sin_cos_radians(double radians);

// The angle of the point (x, y) from the positive x axis, in radians in [-pi, pi]:
// atan2(y, x). 0 for the origin.
double arc_tangent2(double y, double x);

}  // namespace gmimp::scenario
