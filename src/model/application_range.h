// The model's range of application: the magnitudes and distances it is made for, and
// the checks that stop a run (or refuse a prediction) outside them. Every comparison is
// made in binary32 with binary32 constants, so a magnitude read as 7.8 passes.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "textio/endings.h"
#include "textio/outcome.h"

namespace gmimp {

inline constexpr float smallest_Mw = 4.0f;
inline constexpr float largest_Mw = 7.8f;
inline constexpr float largest_Rrup = 200.0f;

// The ranges as notes and warnings state them.
inline constexpr std::string_view Mw_range = "4.0 to 7.8";
inline constexpr std::string_view Rrup_range = "above 0 up to 200.0";

// A magnitude from 4.0 to 7.8; not NaN.
inline bool Mw_in_range(float Mw) {
  return !(smallest_Mw > Mw || Mw > largest_Mw || std::isnan(Mw));
}

// A distance above 0, up to 200; not NaN.
inline bool Rrup_in_range(float R) { return !(R > largest_Rrup) && R > 0.0f; }

// Stops with the Mw message for a magnitude below 4.0, above 7.8 or not a number.
inline Outcome check_Mw(float Mw) {
  if (!Mw_in_range(Mw)) return Outcome::stop(Mw_message);
  return Outcome::go_on();
}

// The grid takes the logarithm of both distances, so neither may be zero, negative or
// NaN; beyond that only the upper end is bounded. Checked in this order: Rrup_max (above
// 200 or not above 0), Rrup_min (not above 0), No.dis1 (below 2).
inline Outcome check_grid(float Rrup_min, float Rrup_max, std::int32_t No_dis1) {
  if (Rrup_max > largest_Rrup || !(Rrup_max > 0.0f)) return Outcome::stop(Rrup_max_message);
  if (!(Rrup_min > 0.0f)) return Outcome::stop(Rrup_min_message);
  if (No_dis1 < 2) return Outcome::stop(No_dis1_message);
  return Outcome::go_on();
}

// One distance, with the grid's bounds: above 200 gives the Rrup_max message, not above
// 0 (NaN included) the Rrup_min message.
inline Outcome check_Rrup(float R) {
  if (R > largest_Rrup) return Outcome::stop(Rrup_max_message);
  if (!(R > 0.0f)) return Outcome::stop(Rrup_min_message);
  return Outcome::go_on();
}

}  // namespace gmimp
