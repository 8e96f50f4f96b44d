// The magnitude and distance terms of ln_median, in binary32.
#pragma once

#include "model/coefficient_table.h"

namespace gmimp {

float magnitude_term(const CoefficientTable& table, int i, float Mw);
float distance_term(const CoefficientTable& table, int i, float Mw, float R);

}  // namespace gmimp
