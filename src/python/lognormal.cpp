/*
 * Evaluates the lognormal distribution that a result's ln_median and sigma arrays describe, and
 * attaches that as methods to a Python named tuple type. A method call converts its argument to a
 * numpy array, brings it to one shape with ln_median and sigma in `operands`, then runs a flat
 * loop over contiguous memory with the interpreter lock released. Quantiles are first turned into
 * numbers of standard deviations and then take the path of at_epsilon, so both round alike. The
 * scalar functions standard_normal_quantile and exceedance work in binary64 and touch no Python
 * object.
 */
#include "python/lognormal.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/prediction.h"
#include "platform/float_environment.h"
#include "python/arguments.h"
#include "python/code_arrays.h"

namespace gmimp::python {
namespace {

using Shape = std::vector<py::ssize_t>;

// The argument, ln_median and sigma of `self` brought to one shape, each C-ordered.
struct Operands {
  // Untyped because its element type depends on the caller: float32 for eps, float64 for level.
  // The caller casts the data pointer to the type it asked number_argument for, so the two must
  // agree.
  py::array argument;
  py::array_t<float> ln_median, sigma;
  Shape shape;
};

// How an argument meets the prediction's shape S + (n,): against S, with the measures'
// axis appended to it (eps and q: one per scenario), or against S + (n,) itself as
// numpy broadcasts (level: a last axis of n gives one per measure).
enum class Broadcast { per_scenario, numpy_way };

// The common shape comes from the argument and ln_median alone; sigma is then spread to it, so
// sigma must have ln_median's shape or one that broadcasts to the result. Example: eps of shape
// (4, 1) with ln_median of shape (3, 23) becomes (4, 1, 1), and the result has shape (4, 3, 23).
Operands operands(py::handle self, const py::array& argument, Broadcast broadcast) {
  const py::module_ numpy = py::module_::import("numpy");
  const py::object ln_median = self.attr("ln_median");
  const py::object sigma = self.attr("sigma");
  // Indexing with (..., None) appends an axis of length 1, so one value serves every measure of
  // its scenario; a plain number, of shape (), becomes (1,).
  const py::object per_measure = broadcast == Broadcast::per_scenario
                                     ? argument[py::make_tuple(py::ellipsis(), py::none())]
                                     : py::object(argument);
  const py::object shapes_met = numpy.attr("broadcast_shapes");
  py::tuple shape;
  try {
    shape = shapes_met(per_measure.attr("shape"), ln_median.attr("shape"));
  } catch (const py::error_already_set& error) {
    // A ValueError here means that the shapes do not meet, and it is reworded in the caller's
    // terms; other Python errors pass on unchanged. The message shows the argument's own shape,
    // without the appended axis.
    if (!error.matches(PyExc_ValueError)) throw;
    const std::string given = py::str(argument.attr("shape"));
    const std::string own = py::str(ln_median.attr("shape"));
    throw py::value_error(
        broadcast == Broadcast::per_scenario
            ? "an argument of shape " + given + " does not broadcast against the prediction's " +
                  "shape " + own + " without its last axis"
            : "level of shape " + given + " does not broadcast against the prediction's shape " +
                  own + " (a last axis of the measures' length gives one level per measure)");
  }
  // broadcast_to gives a view that repeats elements through strides of 0; ascontiguousarray lays
  // it out in C order, which lets the loops index the operands from 0 to n - 1 without strides.
  const auto spread = [&](const py::object& a) {
    return numpy.attr("ascontiguousarray")(numpy.attr("broadcast_to")(a, shape));
  };
  // The shape is carried separately because ascontiguousarray returns at least one dimension: for
  // a result of shape () the operands have shape (1,), while the output still gets ().
  return {spread(per_measure), spread(ln_median).cast<py::array_t<float>>(),
          spread(sigma).cast<py::array_t<float>>(), shape.cast<Shape>()};
}

py::array_t<float> at_epsilon(py::handle self, py::handle eps) {
  const Operands o =
      operands(self, number_argument(eps, "eps", "float32"), Broadcast::per_scenario);
  py::array_t<float> out(o.shape);
  const auto n = static_cast<std::size_t>(out.size());
  const auto* e = static_cast<const float*>(o.argument.data());
  const float* ln = o.ln_median.data();
  const float* s = o.sigma.data();
  float* y = out.mutable_data();
  {
    // The data pointers are taken before the lock is released, and `o` and `out` keep their arrays
    // alive until it is held again.
    py::gil_scoped_release unlocked;
    // Limited to this block, so the program's floating-point settings do not leak into the
    // interpreter. It is destroyed before the lock is taken back.
    const ScopedProgramFloatEnvironment as_the_program_runs;
    for (std::size_t k = 0; k < n; ++k) y[k] = value_at_epsilon(ln[k], s[k], e[k]);
  }
  return out;
}

// Checks and converts q element by element into a float32 eps of the same shape, then hands over
// to at_epsilon for the broadcasting and the exponential. For q = 0.84 eps is about 0.994, a
// little under one sigma above the median.
py::array_t<float> quantile(py::handle self, py::handle q) {
  const py::array given = number_argument(q, "q", "float64");
  // Taken from the array as given, not from the contiguous one, which has at least one dimension;
  // a plain number thus keeps the shape () in the error text and in eps.
  const Shape shape(given.shape(), given.shape() + given.ndim());
  const py::array p = py::module_::import("numpy").attr("ascontiguousarray")(given);
  const auto* values = static_cast<const double*>(p.data());
  py::array_t<float> eps(shape);
  float* e = eps.mutable_data();
  for (py::ssize_t k = 0; k < given.size(); ++k) {
    const double v = values[k];
    // Written as a negation so that NaN, for which both comparisons are false, is refused together
    // with 0 and 1, whose quantiles are infinite.
    if (!(v > 0 && v < 1)) {
      throw py::value_error("q" + index_text(k, shape) + " = " +
                            std::string(py::repr(py::float_(v))) +
                            " is not a probability between 0 and 1 (both excluded)");
    }
    e[k] = static_cast<float>(standard_normal_quantile(v));
  }
  return at_epsilon(self, eps);
}

// The level stays in binary64, so it is not rounded to float32 before its logarithm is taken;
// ln_median and sigma are the stored float32 values.
py::array_t<double> exceedance_probability(py::handle self, py::handle level) {
  const Operands o =
      operands(self, number_argument(level, "level", "float64"), Broadcast::numpy_way);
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
  broadcasts against the prediction's shape (..., n) as numpy broadcasts: a number is
  the same level for every measure, an array whose last axis has n entries gives one
  level per measure, and levels[:, None, ...] add axes of their own in front (for
  example levels[:, None] against a prediction of one scenario, shape (n,), gives a
  curve per measure). A level of 0 or below gives 1.
Returns float64 of shape broadcast(level.shape, shape + (n,)), computed in binary64
from the float32 ln_median and sigma with the C library's log and erfc (relative error
of a few 1e-16 times (1 + z**2), z the number of standard deviations).)";

}  // namespace

// The recursion goes one level deep: for p above 0.5, 1 - p is below 0.5 and takes the direct
// path. Example: p = 0.975 is solved as 0.025, which gives about -1.96, and the sign is turned
// back.
double standard_normal_quantile(double p) {
  // By symmetry, the lower tail: 1 - p is exact for p >= 0.5.
  if (p > 0.5) return -standard_normal_quantile(1 - p);
  // A start from Abramowitz and Stegun 26.2.23 (error below 4.5e-4), then Halley's
  // iteration on f(x) = Phi(x) - p, which triples the correct digits at each step.
  const double t = std::sqrt(-2 * std::log(p));
  // The fraction approximates the upper-tail quantile, hence the minus sign for the lower tail.
  // For p = 0.025, t is about 2.716 and the start about -1.9604, against a solution near -1.95996.
  double x = -(t - (2.515517 + t * (0.802853 + t * 0.010328)) /
                       (1 + t * (1.432788 + t * (0.189269 + t * 0.001308))));
  constexpr double inv_sqrt2 = 0.70710678118654752440;
  constexpr double inv_sqrt_2pi = 0.39894228040143267794;
  // The loop normally ends when x no longer changes; the bound of six ends it too if rounding
  // makes x alternate between neighbouring values.
  for (int step = 0; step < 6; ++step) {
    const double density = inv_sqrt_2pi * std::exp(-0.5 * x * x);
    // Far out in the tail the density can underflow to 0, and the next line divides by it; x is
    // then returned as it stands.
    if (!(density > 0)) break;
    // This is Newton's step, (Phi(x) - p) / phi(x), with Phi(x) written as erfc(-x / sqrt(2)) / 2.
    // For negative x that form evaluates the small tail directly instead of subtracting from 1.
    // Since phi'(x) = -x * phi(x), Halley's correction is the divisor 1 + x * u / 2 below.
    const double u = (0.5 * std::erfc(-x * inv_sqrt2) - p) / density;
    const double next = x - u / (1 + 0.5 * x * u);
    if (next == x) break;
    x = next;
  }
  return x;
}

double exceedance(double level, float ln_median, float sigma) {
  // Tested first because NaN fails every comparison: with a sigma of 0 the step below would
  // otherwise turn it into 0.
  if (std::isnan(level)) return level;
  if (level <= 0) return 1;
  const double ln_level = std::log(level);
  // Dividing by a sigma of 0 would give an infinite z, or NaN at the median itself. The comparison
  // is strict, so a level equal to the median gives 0.
  if (sigma == 0) return ln_level < ln_median ? 1 : 0;
  constexpr double inv_sqrt2 = 0.70710678118654752440;
  // Example: ln_median = 0, sigma = 0.5 and a level of 1.6487 (ln = 0.5) give z = 1 and a
  // probability of about 0.159.
  const double z = (ln_level - static_cast<double>(ln_median)) / static_cast<double>(sigma);
  return 0.5 * std::erfc(z * inv_sqrt2);
}

namespace {

// A method of one argument, bound as the module binds its functions' arguments.
// REQUIRES: `signature` lives as long as the module.
template <auto method>
void add_method(const py::object& type, const char* name, const Signature& signature,
                const char* doc) {
  // The lambda holds a reference to the signature and lives as long as the Python function, hence
  // the lifetime required above. The vector from bind_arguments exists until the end of the return
  // expression, so the handle taken from it stays valid while `method` runs.
  const auto call = [&signature](py::handle self, const py::args& args, const py::kwargs& kwargs) {
    return method(self, bind_arguments(signature, args, kwargs)[0]);
  };
  // The bound lambda takes *args and **kwargs, which is what pybind11 would print as its
  // signature; text_signature supplies the real one at the head of the docstring. The setting ends
  // with this scope.
  py::options options;
  options.disable_function_signatures();
  type.attr(name) = py::cpp_function(call, py::name(name), py::is_method(type),
                                     (text_signature(signature) + doc).c_str());
}

}  // namespace

void add_lognormal_methods(const py::object& type) {
  // Static because add_method keeps references to these signatures. They are built on the first
  // call and shared by the types that later calls extend.
  static const Signature eps{"at_epsilon", {{"eps", "a number or an array of numbers"}}, true};
  static const Signature q{
      "quantile", {{"q", "a probability between 0 and 1, or an array of them"}}, true};
  static const Signature level{
      "exceedance_probability", {{"level", "a level or an array of levels"}}, true};
  add_method<&at_epsilon>(type, "at_epsilon", eps, at_epsilon_doc);
  add_method<&quantile>(type, "quantile", q, quantile_doc);
  add_method<&exceedance_probability>(type, "exceedance_probability", level, exceedance_doc);
}

}  // namespace gmimp::python
