/*
 * Runs the ground-motion model over numpy arrays and returns the values in a Python named tuple
 * type that can also be indexed by measure. predict_table converts and checks the arguments, turns
 * codes into line numbers, describes the inputs by pointers and byte strides over one broadcast
 * shape, and lets predict_elements fill five arrays with the interpreter lock released. Indexing a
 * Prediction by label goes through measure_index and yields a new Prediction without labels. A
 * second entry point builds the distance grid from scalar arguments. add_predict_binding must have
 * set prediction_type before predict_table is called, which gmimp.spectrum does as well.
 */
#include "python/predict_binding.h"

#include <pybind11/numpy.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "model/application_range.h"
#include "model/prediction.h"
#include "platform/float_environment.h"
#include "python/code_arrays.h"
#include "python/lognormal.h"
#include "python/measure_lookup.h"
#include "python/period_interpolation_binding.h"
#include "python/prediction_loop.h"
#include "python/table_binding.h"

namespace gmimp::python {
namespace {

using Shape = std::vector<py::ssize_t>;

// The Prediction type, made when the module is loaded and kept by it.
PyObject* prediction_type = nullptr;

// `value` as a C-ordered float32 array of its own shape: each number rounded to the
// nearest binary32 (ties to even), as numpy converts.
py::array_t<float> real_argument(py::handle value, const char* name) {
  return number_argument(value, name, "float32");
}

// Printed through numpy's float32 so that the text is short: 0.1 appears as 0.1 and not as
// 0.10000000149011612, its value widened to binary64.
std::string shown(float value) {
  return py::str(py::module_::import("numpy").attr("float32")(value));
}

// The first element (in C order) outside the range refuses the call with the program's
// message for it.
void check_range(const py::array_t<float>& values, const char* name, Outcome (*check)(float),
                 const char* range) {
  // One flat index reaches the elements because real_argument returns C-ordered data. An empty
  // array passes without a check.
  const float* data = values.data();
  for (py::ssize_t e = 0; e < values.size(); ++e) {
    const Outcome checked = check(data[e]);
    if (checked.goes_on()) continue;
    refuse_element(checked.message(), name, values, e,
                   std::string(" is outside ") + range +
                       " (allow_outside_range=True predicts it all the same)",
                   range);
  }
}

// The strides in bytes of `array` seen through the broadcast `shape`: 0 along the
// dimensions it is repeated in.
std::vector<std::ptrdiff_t> broadcast_strides(const py::array& array, const Shape& shape) {
  // Example: a float32 array of shape (3, 1) with strides (12, 4), seen through (2, 3, 4), gets
  // the strides 0, 12, 0. The first 0 stands for the dimension it lacks, the last for its extent
  // of 1.
  std::vector<std::ptrdiff_t> strides(shape.size(), 0);
  // Shapes are aligned at their last dimensions, as numpy aligns them. `shape` must be a broadcast
  // result that includes this array; with fewer dimensions than the array this unsigned difference
  // would wrap around.
  const std::size_t offset = shape.size() - static_cast<std::size_t>(array.ndim());
  for (std::size_t k = offset; k < shape.size(); ++k) {
    const auto own = static_cast<py::ssize_t>(k - offset);
    if (array.shape(own) != 1) strides[k] = array.strides(own);
  }
  return strides;
}

template <class T>
BroadcastInput<T> broadcast_input(const py::array& array, const Shape& shape) {
  // Borrows the array's memory without holding a reference, so the array must outlive the result.
  // T must be the array's element type, since the pointer passes through char and the compiler
  // cannot check it.
  return {static_cast<const char*>(array.data()), broadcast_strides(array, shape)};
}

}  // namespace

// Shared by predict and spectrum. The converted arrays are local variables that stay alive until
// the function returns, which keeps the pointers in `inputs` valid during the computation.
py::object predict_table(const std::shared_ptr<LoadedTable>& table, py::handle Mw, py::handle Rrup,
                         py::handle site_class, py::handle fault_type, py::handle event_type,
                         bool allow_outside_range) {
  const py::array_t<float> Mw_values = real_argument(Mw, "mw");
  const py::array_t<float> Rrup_values = real_argument(Rrup, "rrup");
  if (!allow_outside_range) {
    // mw is checked through its whole array before rrup, so when both hold bad values the error
    // names mw.
    check_range(Mw_values, "mw", check_Mw, "4.0 <= mw <= 7.8");
    check_range(Rrup_values, "rrup", check_Rrup, "0 < rrup <= 200");
  }
  // In the order in which the program looks the codes up.
  const py::array fault_lines = match_codes(fault_type, fault_type_argument);
  const py::array site_lines = match_codes(site_class, site_class_argument);
  const py::array event_lines = match_codes(event_type, event_type_argument);

  // Shapes are compared after the codes have been matched, so an unknown code is reported before a
  // shape mismatch.
  const py::tuple broadcast = py::module_::import("numpy").attr("broadcast_shapes")(
      py::tuple(Mw_values.attr("shape")), py::tuple(Rrup_values.attr("shape")),
      py::tuple(site_lines.attr("shape")), py::tuple(fault_lines.attr("shape")),
      py::tuple(event_lines.attr("shape")));
  PredictionInputs inputs;
  // Plain numbers for all five arguments give an empty shape, and the outputs below then have
  // shape (23,).
  for (const py::handle extent : broadcast) inputs.shape.push_back(extent.cast<std::size_t>());
  // The same extents twice: unsigned for the prediction loop, signed for numpy's arrays.
  const Shape shape(inputs.shape.begin(), inputs.shape.end());
  inputs.Mw = broadcast_input<float>(Mw_values, shape);
  inputs.Rrup = broadcast_input<float>(Rrup_values, shape);
  inputs.fault_type = broadcast_input<LineNumber>(fault_lines, shape);
  inputs.site_class = broadcast_input<LineNumber>(site_lines, shape);
  inputs.event_type = broadcast_input<LineNumber>(event_lines, shape);

  Shape output_shape = shape;
  output_shape.push_back(n_measures);
  std::array<py::array_t<float>, 5> outputs;
  // Newly made arrays are C-ordered and not initialised; their values come from predict_elements.
  // The spectrum code walks them with a plain pointer and depends on that order.
  for (py::array_t<float>& output : outputs) output = py::array_t<float>(output_shape);
  // The position in `outputs` is also the position among Prediction's fields: 0 median, 1 and 2
  // the median minus and plus sigma, 3 ln_median, 4 sigma.
  const PredictionOutputs written{outputs[0].mutable_data(), outputs[1].mutable_data(),
                                  outputs[2].mutable_data(), outputs[3].mutable_data(),
                                  outputs[4].mutable_data()};
  {
    // From here to the end of the block no Python object may be created, released or called; the
    // loop works on raw pointers and strides taken beforehand.
    py::gil_scoped_release unlocked;
    // Set for the computation alone and undone before the lock is taken back, so other Python code
    // does not run with the program's floating-point settings.
    const ScopedProgramFloatEnvironment as_the_program_runs;
    predict_elements(table->table, inputs, written);
  }
  const py::object type = py::reinterpret_borrow<py::object>(prediction_type);
  py::object prediction = type(outputs[0], outputs[1], outputs[2], outputs[3], outputs[4]);
  py::tuple labels(n_measures);
  const MeasureLabels table_label = table_labels(*table);
  for (int i = 0; i < n_measures; ++i)
    labels[static_cast<std::size_t>(i)] = py::str(table_label[i]);
  // Set on the instance, where it hides the None that the class carries; objects made in other
  // ways still show None.
  prediction.attr("labels") = labels;
  return prediction;
}

namespace {

// One number, rounded to float32 as predict rounds its arguments.
float real_scalar(py::handle value, const char* name) {
  const py::array array = real_argument(value, name);
  // Requires zero dimensions, so a list of one number such as [5.0] is refused too.
  if (array.ndim() != 0) {
    throw py::type_error(std::string(name) + " must be one number, not an array of shape " +
                         std::string(py::str(array.attr("shape"))));
  }
  return *static_cast<const float*>(array.data());
}

py::array_t<float> grid(float Rrup_min, float Rrup_max, long long n) {
  std::int32_t No_dis1 = 0;
  // Checked before anything is allocated, so a negative or too large n does not reach the array's
  // constructor.
  if (const Outcome checked = check_grid_arguments(Rrup_min, Rrup_max, n, No_dis1);
      !checked.goes_on()) {
    throw py::value_error(std::string(checked.message()) + ": rrup_min = " + shown(Rrup_min) +
                          ", rrup_max = " + shown(Rrup_max) + ", n = " + std::to_string(n) +
                          "; the grid needs 0 < rrup_min, 0 < rrup_max <= 200 and 2 <= n < 2**31");
  }
  py::array_t<float> distances(static_cast<py::ssize_t>(n));
  // The span covers the new array exactly; its length is how distance_grid learns the number of
  // points.
  const std::span<float> out(distances.mutable_data(), static_cast<std::size_t>(n));
  {
    py::gil_scoped_release unlocked;
    const ScopedProgramFloatEnvironment as_the_program_runs;
    distance_grid(Rrup_min, Rrup_max, out);
  }
  return distances;
}

constexpr const char* prediction_doc =
    R"(The result of gmimp.predict: five float32 arrays of shape (..., 23), where ... is
the broadcast shape of the arguments and the last axis runs over the table's 23
intensity measures in label order.

median: exp(ln_median), in the units of the coefficient table (for the bundled
  example g for PGA and spectral accelerations, cm/s for PGV).
median_minus_sigma: exp(ln_median - sigma), the difference rounded first.
median_plus_sigma: exp(ln_median + sigma), the sum rounded first.
ln_median: the natural logarithm of the median, as the model sums it.
sigma: the standard deviation of ln_median, sqrt(c20**2 + c21**2).)";

constexpr const char* predict_doc = R"(
Predicts the 23 intensity measures, exactly as the console program computes them.

table: a gmimp.CoefficientTable (gmimp.load_table).
mw: moment magnitude, a number or an array of numbers (rounded to float32).
rrup: rupture distance in km, a number or an array of numbers (rounded to float32).
site_class: 'I', 'II' or 'III' (rock, stiff soil, soft soil), a str or an array of str.
fault_type: 'TF', 'TS', 'SS', 'NS', 'NF' or 'U', a str or an array of str.
event_type: 'M' (mainshock) or 'A' (aftershock), a str or an array of str.
allow_outside_range: predict magnitudes and distances outside the model's range of
  application too (as the console program does for its specific sites).

All five arguments broadcast against each other as numpy arrays do. Codes are matched
as the console program matches them: exactly, case included; a code is the text
padded with blanks to 50 bytes (UTF-8) or cut to 50.

Returns a gmimp.Prediction of five float32 arrays of shape broadcast_shape + (23,):
median, median_minus_sigma, median_plus_sigma, ln_median, sigma. Each value is bit for
bit the binary32 number the console program computes for the same inputs (flush-to-zero
on, as in the program, during the computation only).

Raises ValueError, with the console program's message first:
  'ERROR AND WARNING: Mw BEYOND APPLICABLE RANGE' for mw below 4.0, above 7.8 or NaN;
  'ERROR AND WARNING: Rrup_max BEYOND APPLICABLE RANGE' for rrup above 200;
  'ERROR AND WARNING: Rrup_min BEYOND APPLICABLE RANGE' for rrup 0 or below, or NaN;
  (none of these with allow_outside_range=True), and for a code the model does not know,
  checked in the order fault type, site class, event type:
  'Type of fault Error', 'Site Class Error', 'M or A Error', naming the argument, the
  index and the code. TypeError for arguments of the wrong kind; ValueError when the
  shapes do not broadcast.

The computation runs in C++ without the interpreter lock, so threads can predict at
once.)";

constexpr const char* grid_doc = R"(
The console program's distance grid: n rupture distances in km, uniformly spaced in
log10 from rrup_min to rrup_max, each 10 ** (log10(rrup_min) + (j - 1) * s) with
s = log10(rrup_max / rrup_min) / (n - 1), all in float32 (the ends can differ from
rrup_min and rrup_max in their last bits).

rrup_min, rrup_max: numbers (rounded to float32); the grid falls when rrup_max is below
  rrup_min.
n: int, the number of distances.

Returns a float32 array of shape (n,). Raises ValueError with the console program's
message first: 'ERROR AND WARNING: Rrup_max BEYOND APPLICABLE RANGE' for rrup_max above
200, 0 or below, or NaN; '... Rrup_min ...' for rrup_min 0 or below, or NaN;
'... No.dis1 ...' for n below 2.)";

// Prediction[label]: the five arrays of the measure a label names (without the measures'
// axis), or of a list of labels (with it); any other key indexes the tuple.
py::object prediction_item(const py::object& self, const py::object& key) {
  // Labels are recognised by the key's type: a str or a list selects measures, while an integer or
  // a slice keeps its tuple meaning, so p[0] is the array of medians. A number meant as a period
  // must therefore stand in a list, as in p[[1.0]].
  const bool by_label = py::isinstance<py::str>(key) || py::isinstance<py::list>(key);
  if (!by_label) {
    // Calls tuple's own subscript function directly; going through self[key] would come back to
    // this method without end. It returns a new reference, taken over by reinterpret_steal, or
    // null with the Python error already set.
    PyObject* item = PyTuple_Type.tp_as_mapping->mp_subscript(self.ptr(), key.ptr());
    if (item == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(item);
  }
  const py::object labels = self.attr("labels");
  // None is the class default, which remains on a Prediction that was itself picked by label,
  // because its last axis no longer matches the table's labels.
  if (labels.is_none()) {
    throw py::value_error("this prediction has no labels to find " + std::string(py::repr(key)) +
                          " by (a prediction of one measure, or one not made by predict)");
  }
  MeasureLabels names;
  for (int i = 0; i < n_measures; ++i) names[i] = labels[py::int_(i)].cast<std::string>();
  py::object index;
  if (py::isinstance<py::str>(key)) {
    // An integer index removes the measures' axis: fields of shape (3, 23) become (3,).
    index = py::int_(measure_index(names, key));
  } else {
    py::list indices;
    // A list index keeps the axis, in the order asked and with repeats: two labels turn (3, 23)
    // into (3, 2), and one label in a list gives (3, 1). The items go through measure_index, so
    // periods in seconds are accepted beside labels.
    for (const py::handle item : key) indices.append(measure_index(names, item));
    index = indices;
  }
  // The ellipsis leaves the scenarios' dimensions alone, however many there are, and applies the
  // index to the last axis.
  const py::tuple at = py::make_tuple(py::ellipsis(), index);
  py::list fields;
  for (const py::handle field : py::reinterpret_borrow<py::tuple>(self)) fields.append(field[at]);
  // Builds an object of self's own type from the five selected arrays, so at_epsilon, quantile and
  // exceedance_probability remain available on the selection.
  return py::type::handle_of(self)(*fields);
}

}  // namespace

// The order matters to callers, which read the bound values by position: predict_call finds these
// at 1 to 6 and spectrum_call at 2 to 7. allow_outside_range is keyword-only whatever
// `keyword_only` says, and it alone has a default.
std::vector<Parameter> scenario_parameters(bool keyword_only) {
  return {{"mw", "the moment magnitude: a number or an array of numbers", nullptr, keyword_only},
          {"rrup", "the rupture distance in km: a number or an array of numbers", nullptr,
           keyword_only},
          {"site_class", "'I', 'II' or 'III', or an array of them", nullptr, keyword_only},
          {"fault_type", "'TF', 'TS', 'SS', 'NS', 'NF' or 'U', or an array of them", nullptr,
           keyword_only},
          {"event_type", "'M' (mainshock) or 'A' (aftershock), or an array of them", nullptr,
           keyword_only},
          {"allow_outside_range", "True or False", "False", true}};
}

namespace {

// Starts with the table and appends the shared scenario parameters, so predict and spectrum
// describe them in the same words.
const Signature& predict_signature() {
  static const Signature signature = [] {
    Signature s{"predict", {{"table", "a gmimp.CoefficientTable, from gmimp.load_table"}}};
    for (const Parameter& p : scenario_parameters(false)) s.parameters.push_back(p);
    return s;
  }();
  return signature;
}

const Signature grid_signature{"distance_grid",
                               {{"rrup_min", "the smallest distance in km, a number"},
                                {"rrup_max", "the largest distance in km, a number"},
                                {"n", "the number of distances, an integer"}}};

py::object predict_call(const py::args& args, const py::kwargs& kwargs) {
  // The values come back in the signature's order, whether they were passed by position or by
  // name: 0 is the table, 1 to 5 the scenario, 6 the flag.
  const std::vector<py::object> a = bind_arguments(predict_signature(), args, kwargs);
  return predict_table(table_argument(a[0], "predict"), a[1], a[2], a[3], a[4], a[5],
                       flag_argument(a[6], "allow_outside_range", false));
}

py::array_t<float> grid_call(const py::args& args, const py::kwargs& kwargs) {
  const std::vector<py::object> a = bind_arguments(grid_signature, args, kwargs);
  // Both ends become float32 scalars before `grid` checks them, so the limits apply to the rounded
  // values.
  return grid(real_scalar(a[0], "rrup_min"), real_scalar(a[1], "rrup_max"),
              integer_argument(a[2], "n"));
}

}  // namespace

void add_predict_binding(py::module_& module) {
  const py::object namedtuple = py::module_::import("collections").attr("namedtuple");
  // This field order is the one in which predict_table passes its arrays to the type.
  const py::object fields = namedtuple(
      "Prediction",
      py::make_tuple("median", "median_minus_sigma", "median_plus_sigma", "ln_median", "sigma"),
      py::arg("module") = "gmimp");
  // A subclass without __slots__, so that each prediction can carry its table's labels.
  py::dict namespace_;
  // The subclass needs its own docstring and module name, since neither would come from the named
  // tuple in the wanted form; `labels` gives instances a default until predict_table sets their
  // own.
  namespace_["__doc__"] = prediction_doc;
  namespace_["__module__"] = "gmimp";
  namespace_["labels"] = py::none();
  // Calling Python's `type` with a name, bases and a namespace creates the class, as a class
  // statement would.
  py::object type = py::module_::import("builtins")
                        .attr("type")("Prediction", py::make_tuple(fields), namespace_);
  // Replaces tuple's subscript on this class, which is why prediction_item must handle ordinary
  // tuple keys as well.
  type.attr("__getitem__") =
      py::cpp_function(&prediction_item, py::name("__getitem__"), py::is_method(type));
  add_lognormal_methods(type);
  module.add_object("Prediction", type);
  // The reference is handed to the raw pointer and not dropped, so predict_table can borrow the
  // type for as long as the process runs.
  prediction_type = type.release().ptr();

  // Suppresses pybind11's generic *args, **kwargs line for the functions defined below; their
  // docstrings begin with text_signature instead.
  py::options options;
  options.disable_function_signatures();
  module.def("predict", &predict_call, (text_signature(predict_signature()) + predict_doc).c_str());
  module.def("distance_grid", &grid_call, (text_signature(grid_signature) + grid_doc).c_str());
}

}  // namespace gmimp::python
