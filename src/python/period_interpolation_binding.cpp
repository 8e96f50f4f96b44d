/*
 * Computes spectral values at requested periods by interpolating a table's prediction between
 * neighbouring tabulated periods. The periods are read and placed among the tabulated ones before
 * predict_table runs, so a bad period is refused before any prediction is computed. From the
 * prediction the code takes ln_median and sigma, interpolates both, and derives the median and its
 * two bounds from the interpolated values. The Spectrum type is created by add_spectrum_binding
 * and kept in spectrum_type, which must be set before `spectrum` builds a result.
 */
#include "python/period_interpolation_binding.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "numeric/elementary.h"
#include "platform/float_environment.h"
#include "plot/label_period.h"
#include "python/arguments.h"
#include "python/code_arrays.h"
#include "python/lognormal.h"
#include "python/predict_binding.h"
#include "python/table_binding.h"

namespace gmimp::python {
namespace {

constexpr int n_measures = layout::measures_per_block;

// Where a period lies among the tabulated ones: between measures `lower` and `upper`
// at `weight` (0 at lower, 1 at upper), or on measure `lower` itself (lower == upper).
struct PeriodPlace {
  // Both are indices among all the table's labels, ready to index the last axis of a prediction,
  // not positions in the list of spectral periods.
  int lower = 0, upper = 0;
  float weight = 0;
};

std::string seconds(double period) { return std::string(py::repr(py::float_(period))) + " s"; }

// The periods argument: numbers of seconds or labels read for their period.
std::vector<double> period_argument(py::handle periods) {
  const py::module_ numpy = py::module_::import("numpy");
  // atleast_1d turns a single period into a sequence of one, so the result has a periods' axis of
  // length 1 in that case. A mixed list such as [0.5, 'SA(1s)'] becomes all text in asarray, and
  // its numbers are then read as labels.
  const py::array array = numpy.attr("atleast_1d")(numpy.attr("asarray")(periods));
  if (array.ndim() != 1) throw py::value_error("periods must be one period or a sequence of them");
  std::vector<double> out;
  // tolist gives plain Python values, so the type tests below need not know numpy's scalar types.
  const py::list items = array.attr("tolist")();
  for (std::size_t k = 0; k < items.size(); ++k) {
    const py::handle item = items[k];
    if (py::isinstance<py::str>(item)) {
      const auto label = item.cast<std::string>();
      // A label of peak acceleration is refused outright, without asking label_period whether it
      // can read a number from it.
      const std::optional<double> period =
          plot::is_peak_acceleration(label) ? std::nullopt : plot::label_period(label);
      if (!period) {
        throw py::value_error("periods[" + std::to_string(k) + "] = " +
                              std::string(py::repr(item)) + " is a label without a period");
      }
      out.push_back(*period);
    } else if (py::isinstance<py::float_>(item) || py::isinstance<py::int_>(item)) {
      out.push_back(item.cast<double>());
    } else {
      throw py::type_error("periods must be numbers of seconds or labels such as 'SA(1.0s)'");
    }
  }
  return out;
}

// ln(b) - ln(a) of binary32 periods, by the correctly rounded binary32 ln.
float ln_ratio(double b, double a) {
  // Each period is rounded to binary32 before its logarithm, and the difference of the logarithms
  // is a binary32 value too.
  return elementary::ln(static_cast<float>(b)) - elementary::ln(static_cast<float>(a));
}

// `k` serves the error text alone. The tabulated periods must not be empty, since the message
// reads their first and last; period_places checks that beforehand.
PeriodPlace place_of(const plot::SpectraContent& content, double period, std::size_t k) {
  const std::vector<double>& tabulated = content.periods;
  const std::optional<plot::PeriodNeighbours> at = plot::period_neighbours(tabulated, period);
  if (!at) {
    throw py::value_error("periods[" + std::to_string(k) + "] = " + seconds(period) +
                          " is outside the table's spectral periods, " +
                          seconds(tabulated.front()) + " to " + seconds(tabulated.back()));
  }
  // On a tabulated period both ends are the same measure and the weight is 0, so `between`
  // computes a + 0 * (a - a) and returns that measure's value unchanged. This also avoids a
  // division by ln_ratio of two equal periods, which is 0.
  if (at->lower == at->upper) return {content.periodic[at->lower], content.periodic[at->lower], 0};
  // Example: T = 2 between T1 = 1 and T2 = 4 gives ln 2 / ln 4 = 0.5, halfway on the logarithmic
  // axis.
  const float weight =
      ln_ratio(period, tabulated[at->lower]) / ln_ratio(tabulated[at->upper], tabulated[at->lower]);
  return {content.periodic[at->lower], content.periodic[at->upper], weight};
}

std::vector<PeriodPlace> period_places(const MeasureLabels& labels,
                                       const std::vector<double>& periods) {
  // The labels are analysed once and the result is shared by the whole list of periods. The places
  // keep the order and the duplicates of the request.
  const plot::SpectraContent content = plot::spectra_content(labels);
  if (content.periods.empty()) {
    throw py::value_error("the table has no label with a period (such as SA(1.0s))");
  }
  std::vector<PeriodPlace> places;
  for (std::size_t k = 0; k < periods.size(); ++k)
    places.push_back(place_of(content, periods[k], k));
  return places;
}

// a + w·(b - a), each operation rounded to binary32.
float between(float a, float b, float w) {
  // Example: a = 2, b = 4, w = 0.25 gives a step of 0.5 and a result of 2.5. Rearranging the
  // formula, for instance to (1 - w) * a + w * b, could change the last bits.
  const float step = w * (b - a);
  return a + step;
}

// A raw pointer rather than a py::object, so no destructor tries to release the type after the
// interpreter has shut down.
PyObject* spectrum_type = nullptr;

py::object spectrum(const std::shared_ptr<LoadedTable>& table, py::handle periods, py::handle Mw,
                    py::handle Rrup, py::handle site_class, py::handle fault_type,
                    py::handle event_type, bool allow_outside_range) {
  const std::vector<double> wanted = period_argument(periods);
  const std::vector<PeriodPlace> places = period_places(table_labels(*table), wanted);
  // Predicts all the table's measures for the scenarios, with predict's own range checks, code
  // matching and broadcasting; its errors pass through unchanged.
  const py::object p =
      predict_table(table, Mw, Rrup, site_class, fault_type, event_type, allow_outside_range);
  const auto ln_in = p.attr("ln_median").cast<py::array_t<float>>();
  const auto sigma_in = p.attr("sigma").cast<py::array_t<float>>();
  // The output keeps the scenarios' dimensions and replaces the measures' axis by the periods'
  // one: a prediction of shape (3, 23) with 5 periods gives arrays of shape (3, 5).
  std::vector<py::ssize_t> shape(ln_in.shape(), ln_in.shape() + ln_in.ndim());
  shape.back() = static_cast<py::ssize_t>(places.size());
  std::array<py::array_t<float>, 5> out;
  for (py::array_t<float>& o : out) o = py::array_t<float>(shape);
  // The number of scenarios: a prediction of shape (3, 23) has 69 elements and gives 3. It is 0
  // when an argument is empty, and the loop then writes nothing.
  const auto elements = static_cast<std::size_t>(ln_in.size() / n_measures);
  {
    py::gil_scoped_release unlocked;
    const ScopedProgramFloatEnvironment as_the_program_runs;
    const float* ln = ln_in.data();
    const float* sigma = sigma_in.data();
    std::size_t at = 0;
    // The pointers step from one scenario's block of measures to the next, which relies on
    // predict_table returning newly made C-ordered arrays. `at` runs through the outputs in C
    // order as well: period j of scenario e is at e * places.size() + j.
    for (std::size_t e = 0; e < elements; ++e, ln += n_measures, sigma += n_measures) {
      for (const PeriodPlace& place : places) {
        const float ln_median = between(ln[place.lower], ln[place.upper], place.weight);
        const float s = between(sigma[place.lower], sigma[place.upper], place.weight);
        out[0].mutable_data()[at] = elementary::exp(ln_median);
        // The exponentials are taken from the interpolated logarithm; interpolating the
        // prediction's medians instead would give other values between the tabulated periods.
        out[1].mutable_data()[at] = elementary::exp(ln_median - s);
        out[2].mutable_data()[at] = elementary::exp(ln_median + s);
        out[3].mutable_data()[at] = ln_median;
        out[4].mutable_data()[at] = s;
        ++at;
      }
    }
  }
  // The periods are returned in binary64 as requested; the rounding to binary32 is confined to the
  // weights.
  py::array_t<double> period_array(static_cast<py::ssize_t>(wanted.size()));
  std::copy(wanted.begin(), wanted.end(), period_array.mutable_data());
  const py::object type = py::reinterpret_borrow<py::object>(spectrum_type);
  // The arguments follow the order of the field names given to namedtuple in add_spectrum_binding;
  // a change to one order must be made in both places.
  return type(period_array, out[0], out[1], out[2], out[3], out[4]);
}

constexpr const char* spectrum_type_doc = R"(
The result of gmimp.spectrum: the periods and five float32 arrays of shape
broadcast_shape + (len(periods),), as gmimp.Prediction's with the periods' axis last.

periods: float64 (P,), in seconds, as asked (labels read for their period).
median, median_minus_sigma, median_plus_sigma: exp(ln_median), exp(ln_median - sigma),
  exp(ln_median + sigma), in the units of the coefficient table.
ln_median, sigma: interpolated between the two neighbouring tabulated periods.
at_epsilon, quantile, exceedance_probability: as for a Prediction.)";

constexpr const char* spectrum_doc = R"(
The model's spectral values at any periods within the table's spectral periods.

table: a gmimp.CoefficientTable. periods: a period in seconds or a sequence of them; a
  label such as 'SA(1.0s)' stands for its period, so 'SA(1.0s)' and 'SA(1s)' are the
  same. mw, rrup, site_class, fault_type, event_type, allow_outside_range: as predict.

At a tabulated period the values are that measure's prediction, bit for bit. Between
two tabulated periods T1 < T < T2 (the labels with a period, PGA apart) the values
are interpolated: ln_median linear in ln T, sigma linear in ln T,
  w = (ln T - ln T1) / (ln T2 - ln T1),
  ln_median = ln_median(T1) + w * (ln_median(T2) - ln_median(T1)),
  sigma = sigma(T1) + w * (sigma(T2) - sigma(T1)),
then median = exp(ln_median) and median -/+ sigma as predict; every operation in
binary32 (T, T1, T2 rounded to float32 first, the correctly rounded ln and exp).
Raises ValueError for a period outside the tabulated range (or not a number, or a
label without a period), and as predict does.)";

// Built on the first call and kept, since the parameters shared with predict are appended at run
// time.
const Signature& spectrum_signature() {
  static const Signature signature = [] {
    Signature s{"spectrum",
                {{"table", "a gmimp.CoefficientTable, from gmimp.load_table"},
                 {"periods",
                  "a period in seconds or a label such as 'SA(1.0s)', or a "
                  "sequence of them"}}};
    for (const Parameter& p : scenario_parameters(false)) s.parameters.push_back(p);
    return s;
  }();
  return signature;
}

py::object spectrum_call(const py::args& args, const py::kwargs& kwargs) {
  // The positions follow the signature: 0 is the table, 1 the periods, 2 to 6 the scenario in the
  // order of scenario_parameters, and 7 the flag.
  const std::vector<py::object> a = bind_arguments(spectrum_signature(), args, kwargs);
  return spectrum(table_argument(a[0], "spectrum"), a[1], a[2], a[3], a[4], a[5], a[6],
                  flag_argument(a[7], "allow_outside_range", false));
}

}  // namespace

MeasureLabels table_labels(const LoadedTable& loaded) {
  MeasureLabels labels;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Copied into a std::string of its own, so the labels do not point into the table's storage.
    labels[i] = std::string(trim_blanks(loaded.table.label[i].view()));
  }
  return labels;
}

void add_spectrum_binding(py::module_& module) {
  const py::object namedtuple = py::module_::import("collections").attr("namedtuple");
  py::object type = namedtuple("Spectrum",
                               py::make_tuple("periods", "median", "median_minus_sigma",
                                              "median_plus_sigma", "ln_median", "sigma"),
                               py::arg("module") = "gmimp");
  type.attr("__doc__") = spectrum_type_doc;
  // The methods read ln_median and sigma from the object by name, so they work on this type as
  // they do on a Prediction.
  add_lognormal_methods(type);
  module.add_object("Spectrum", type);
  // Gives up ownership without dropping the reference, so the type outlives this function even if
  // the name is deleted from the module.
  spectrum_type = type.release().ptr();
  py::options options;
  options.disable_function_signatures();
  module.def("spectrum", &spectrum_call,
             (text_signature(spectrum_signature()) + spectrum_doc).c_str());
}

}  // namespace gmimp::python
