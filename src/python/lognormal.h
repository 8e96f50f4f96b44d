// The model's lognormal distribution of an intensity measure: ln Y is normal with mean
// ln_median and standard deviation sigma. Values of Y at a number of standard deviations
// from the median, at a percentile, and the probability of exceeding a level, for the
// methods at_epsilon, quantile and exceedance_probability of a prediction.
#pragma once

#include <pybind11/pybind11.h>

namespace gmimp::python {

namespace py = pybind11;

// Φ⁻¹(p), the standard normal quantile, in binary64: Halley's iteration on the C
// library's erfc from a start within 5e-4, to within a few units in the last place of
// the exact value. REQUIRES: 0 < p < 1.
double standard_normal_quantile(double p);

// P(Y > level) = erfc((ln(level) - ln_median) / (sigma·√2)) / 2 in binary64; 1 for a
// level of 0 or below, and for a sigma of 0 a step: 1 below the median, 0 from it on.
double exceedance(double level, float ln_median, float sigma);

// Adds the methods at_epsilon, quantile and exceedance_probability to a named tuple type
// with the fields ln_median and sigma (gmimp.Prediction, gmimp.Spectrum).
void add_lognormal_methods(const py::object& type);

}  // namespace gmimp::python
