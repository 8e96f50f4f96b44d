// The arguments whose results the binary64 evaluations of the elementary functions
// cannot round with certainty, with their correctly rounded results.
#pragma once

#include <array>

#include "numeric/rounding.h"

namespace gmimp::elementary::detail {

inline constexpr std::array<HardCase, 0> ln_hard_cases{};
inline constexpr std::array<HardCase, 0> log10_hard_cases{};
inline constexpr std::array<HardCase, 0> exp_hard_cases{};
inline constexpr std::array<HardCase, 0> exp10_hard_cases{};

}  // namespace gmimp::elementary::detail
