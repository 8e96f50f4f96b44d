#include "python/lognormal.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/prediction.h"
#include "platform/float_environment.h"
#include "python/code_arrays.h"

namespace gmimp::python {
namespace {

using Shape = std::vector<py::ssize_t>;

// The argument, ln_median and sigma of `self` brought to one shape: the argument's
// shape broadcast against the prediction's, the measures' axis last, each C-ordered.
struct Operands {
  py::array argument;
  py::array_t<float> ln_median, sigma;
  Shape shape;
};

Operands operands(py::handle self, const py::array& argument) {
  const py::module_ numpy = py::module_::import("numpy");
  const py::object ln_median = self.attr("ln_median");
  const py::object sigma = self.attr("sigma");
  const py::object per_measure = argument[py::make_tuple(py::ellipsis(), py::none())];
  const py::tuple shape =
      numpy.attr("broadcast_shapes")(per_measure.attr("shape"), ln_median.attr("shape"));
  const auto spread = [&](const py::object& a) {
    return numpy.attr("ascontiguousarray")(numpy.attr("broadcast_to")(a, shape));
  };
  return {spread(per_measure), spread(ln_median).cast<py::array_t<float>>(),
          spread(sigma).cast<py::array_t<float>>(), shape.cast<Shape>()};
}

py::array_t<float> at_epsilon(py::handle self, py::handle eps) {
  const Operands o = operands(self, number_argument(eps, "eps", "float32"));
  py::array_t<float> out(o.shape);
  const auto n = static_cast<std::size_t>(out.size());
  const auto* e = static_cast<const float*>(o.argument.data());
  const float* ln = o.ln_median.data();
  const float* s = o.sigma.data();
  float* y = out.mutable_data();
  {
    py::gil_scoped_release unlocked;
    const ScopedProgramFloatEnvironment as_the_program_runs;
    for (std::size_t k = 0; k < n; ++k) y[k] = value_at_epsilon(ln[k], s[k], e[k]);
  }
  return out;
}

py::array_t<float> quantile(py::handle self, py::handle q) {
  const py::array given = number_argument(q, "q", "float64");
  const Shape shape(given.shape(), given.shape() + given.ndim());
  const py::array p = py::module_::import("numpy").attr("ascontiguousarray")(given);
  const auto* values = static_cast<const double*>(p.data());
  py::array_t<float> eps(shape);
  float* e = eps.mutable_data();
  for (py::ssize_t k = 0; k < given.size(); ++k) {
    const double v = values[k];
    if (!(v > 0 && v < 1)) {
      throw py::value_error("q" + index_text(k, shape) + " = " +
                            std::string(py::repr(py::float_(v))) +
                            " is not a probability between 0 and 1 (both excluded)");
    }
    e[k] = static_cast<float>(standard_normal_quantile(v));
  }
  return at_epsilon(self, eps);
}

py::array_t<double> exceedance_probability(py::handle self, py::handle level) {
  const Operands o = operands(self, number_argument(level, "level", "float64"));
  py::array_t<double> out(o.shape);
  const auto n = static_cast<std::size_t>(out.size());
  const auto* x = static_cast<const double*>(o.argument.data());
  const float* ln = o.ln_median.data();
  const float* s = o.sigma.data();
  double* p = out.mutable_data();
  {
    py::gil_scoped_release unlocked;
    for (std::size_t k = 0; k < n; ++k) p[k] = exceedance(x[k], ln[k], s[k]);
  }
  return out;
}

constexpr const char* at_epsilon_doc = R"(
The value eps standard deviations from the median: exp(ln_median + eps * sigma), in
the units of the coefficient table.

eps: a number or an array of numbers (rounded to float32); it broadcasts against the
  prediction's shape without the measures' axis, like the arguments of predict.
Returns float32 of shape broadcast(eps.shape, shape) + (n,), the last axis the
prediction's measures (or periods). Computed in binary32 as the program computes
median +/- sigma: eps * sigma rounded, the sum rounded, then the correctly rounded exp,
so at_epsilon(1) is median_plus_sigma and at_epsilon(-1) median_minus_sigma bit for
bit. Against the exact median * e**(eps * sigma) of the float32 ln_median, sigma and
eps the relative error is below (|ln_median + eps * sigma| + |eps * sigma| + 1) * 2**-24.)";

constexpr const char* quantile_doc = R"(
The q-quantile of the measure in the model's lognormal distribution: the value that
the measure stays below with probability q, exp(ln_median + eps * sigma) with
eps = Phi^-1(q) (q = 0.5: the median; 0.16 and 0.84: about median -/+ sigma).

q: a number or an array of probabilities, 0 < q < 1 (ValueError otherwise); it
  broadcasts as at_epsilon's eps does.
Returns float32 as at_epsilon. eps is computed in binary64 (Halley's iteration on
erfc, within a few units in the last place), rounded to float32, then as at_epsilon.)";

constexpr const char* exceedance_doc = R"(
The probability that the measure exceeds `level` in the model's lognormal
distribution: P = erfc((ln(level) - ln_median) / (sigma * sqrt(2))) / 2.

level: a number or an array of levels in the units of the coefficient table; it
  broadcasts as at_epsilon's eps does (the same level for every measure: index the
  last axis for one measure). A level of 0 or below gives 1.
Returns float64 of shape broadcast(level.shape, shape) + (n,), computed in binary64
from the float32 ln_median and sigma with the C library's log and erfc (relative error
of a few 1e-16 times (1 + z**2), z the number of standard deviations).)";

}  // namespace

double standard_normal_quantile(double p) {
  // By symmetry, the lower tail: 1 - p is exact for p >= 0.5.
  if (p > 0.5) return -standard_normal_quantile(1 - p);
  // A start from Abramowitz and Stegun 26.2.23 (error below 4.5e-4), then Halley's
  // iteration on f(x) = Phi(x) - p, which triples the correct digits at each step.
  const double t = std::sqrt(-2 * std::log(p));
  double x = -(t - (2.515517 + t * (0.802853 + t * 0.010328)) /
                       (1 + t * (1.432788 + t * (0.189269 + t * 0.001308))));
  constexpr double inv_sqrt2 = 0.70710678118654752440;
  constexpr double inv_sqrt_2pi = 0.39894228040143267794;
  for (int step = 0; step < 6; ++step) {
    const double density = inv_sqrt_2pi * std::exp(-0.5 * x * x);
    if (!(density > 0)) break;
    const double u = (0.5 * std::erfc(-x * inv_sqrt2) - p) / density;
    const double next = x - u / (1 + 0.5 * x * u);
    if (next == x) break;
    x = next;
  }
  return x;
}

double exceedance(double level, float ln_median, float sigma) {
  if (std::isnan(level)) return level;
  if (level <= 0) return 1;
  const double ln_level = std::log(level);
  if (sigma == 0) return ln_level < ln_median ? 1 : 0;
  constexpr double inv_sqrt2 = 0.70710678118654752440;
  const double z = (ln_level - static_cast<double>(ln_median)) / static_cast<double>(sigma);
  return 0.5 * std::erfc(z * inv_sqrt2);
}

void add_lognormal_methods(const py::object& type) {
  type.attr("at_epsilon") = py::cpp_function(&at_epsilon, py::name("at_epsilon"),
                                             py::is_method(type), py::arg("eps"), at_epsilon_doc);
  type.attr("quantile") = py::cpp_function(&quantile, py::name("quantile"), py::is_method(type),
                                           py::arg("q"), quantile_doc);
  type.attr("exceedance_probability") =
      py::cpp_function(&exceedance_probability, py::name("exceedance_probability"),
                       py::is_method(type), py::arg("level"), exceedance_doc);
}

}  // namespace gmimp::python
