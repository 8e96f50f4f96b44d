/*
 * Writes a broadcast set of scenarios as pairs of CSV tables, one of medians and one of sigmas,
 * and returns the pairs to Python as named tuples. A call is bound to its signature, predicted by
 * `predict_table`, then spread into flat vectors that line up row by row with the prediction
 * arrays. Everything that needs Python objects happens before or after the writing, which runs
 * with the interpreter lock released and hands back only plain C++ values. The tuple type is a
 * module-wide pointer, so `add_verification_binding` must run before the first call.
 */
#include "python/verification_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/application_range.h"
#include "model/categorical_terms.h"
#include "plot/label_period.h"
#include "plot/plot_files.h"
#include "plot/verification_layout.h"
#include "python/arguments.h"
#include "python/code_arrays.h"
#include "python/period_interpolation_binding.h"
#include "python/predict_binding.h"
#include "python/table_binding.h"

namespace gmimp::python {
namespace {

constexpr int n_measures = layout::measures_per_block;

// The type of the pairs returned, made when the module is loaded and kept by it.
PyObject* pair_type = nullptr;

// The scenarios of the rows, one entry per broadcast element in C order: the numbers as
// predict rounds them and the coefficient lines the codes select.
struct Scenarios {
  // All five vectors have the same length, since each is spread to the same shape; `write_rows`
  // counts rows by `Mw` and indexes the others unchecked.
  std::vector<float> Mw, Rrup;
  std::vector<LineNumber> site_class, fault_type, event_type;
};

// Repeats the values along the missing axes: [a, b, c] spread to shape (2, 3) gives a, b, c, a, b,
// c. The empty shape () of an all-scalar call gives one element. It calls numpy, so the
// interpreter lock must be held.
template <class T>
std::vector<T> spread(const py::array& values, const py::tuple& shape) {
  const py::module_ numpy = py::module_::import("numpy");
  const py::object flat =
      numpy.attr("ascontiguousarray")(numpy.attr("broadcast_to")(values, shape)).attr("ravel")();
  // The vector is a copy, so it can be read later without the interpreter lock.
  return flat.cast<std::vector<T>>();
}

// `given` holds mw, rrup, site_class, fault_type, event_type in that order, which must also be the
// order of the fields of `Scenarios`: they are filled by position, and a swap between two of the
// same type would still compile.
Scenarios scenarios_of(const py::handle (&given)[5], const py::tuple& shape) {
  return {spread<float>(number_argument(given[0], "mw", "float32"), shape),
          spread<float>(number_argument(given[1], "rrup", "float32"), shape),
          spread<LineNumber>(match_codes(given[2], site_class_argument), shape),
          spread<LineNumber>(match_codes(given[3], fault_type_argument), shape),
          spread<LineNumber>(match_codes(given[4], event_type_argument), shape)};
}

std::string literal(LineNumber line) {
  return std::string(literal_of(static_cast<CoefficientLine>(line)));
}

// Writes the rows of every scenario; nothing, or why a file could not be written.
plot::PlotProblem write_rows(plot::VerificationWriter& writer, const Scenarios& s,
                             const float* median, const float* sigma) {
  std::string mean_row, stddev_row;
  for (std::size_t row = 0; row < s.Mw.size(); ++row) {
    std::string leading;
    plot::append_exact_decimal(leading, s.Mw[row]);
    leading += ',';
    plot::append_exact_decimal(leading, s.Rrup[row]);
    leading += ',';
    // Magnitude, distance and site class are common to both rows; only the result type and the
    // values after it differ.
    leading += plot::siteclass_byte(literal(s.site_class[row]));
    mean_row = leading + ",MEAN,5";
    stddev_row = leading + ",TOTAL_STDDEV,5";
    for (int i = 0; i < n_measures; ++i) {
      // The arrays hold the measures of one scenario side by side: with 23 measures, row 2 and
      // measure 3 are at 2 * 23 + 3 = 49.
      const std::size_t at = row * n_measures + static_cast<std::size_t>(i);
      mean_row += ',';
      plot::append_exact_decimal(mean_row, median[at]);
      stddev_row += ',';
      plot::append_exact_decimal(stddev_row, sigma[at]);
    }
    mean_row += '\n';
    stddev_row += '\n';
    // One of the two out of range is enough. The test uses the same float32 values that the row
    // prints.
    const bool outside_range = !Mw_in_range(s.Mw[row]) || !Rrup_in_range(s.Rrup[row]);
    // The first problem ends the writing at once, without `finish`.
    if (plot::PlotProblem problem =
            writer.add(literal(s.fault_type[row]), literal(s.event_type[row]), outside_range,
                       mean_row, stddev_row)) {
      return problem;
    }
  }
  return writer.finish();
}

// Needs the interpreter lock, so code that runs without it must carry its message out first.
[[noreturn]] void raise_os_error(const std::string& message) {
  PyErr_SetString(PyExc_OSError, message.c_str());
  throw py::error_already_set();
}

// A pair's file written straight to its place (the library's caller owns the folder).
plot::PlotProblem write_at_place(const std::filesystem::path& place, std::string_view content) {
  // Called by the writer while the interpreter lock is released, so it must not touch Python
  // objects.
  std::string reason;
  if (plot::files::write_whole_file(place, content, reason)) return std::nullopt;
  return plot::PlotError{plot::exit_data_error, place.string() + ": cannot write: " + reason};
}

// `os.fsdecode` also accepts bytes that are not valid in the file system's encoding, and yields a
// str that Python's file functions turn back into the same name.
py::str decoded_path(const std::filesystem::path& path) {
  return py::module_::import("os").attr("fsdecode")(py::bytes(path.string()));
}

py::list verification_table(const std::shared_ptr<LoadedTable>& table, const std::string& prefix,
                            const py::handle (&given)[5], bool allow_outside_range) {
  // Predicting comes first, so that an argument it rejects raises before a folder or file is made.
  const py::object p =
      predict_table(table, given[0], given[1], given[2], given[3], given[4], allow_outside_range);
  // `write_rows` reads both arrays through bare pointers: these objects keep the memory alive, and
  // the data must be contiguous in C order.
  const auto median = p.attr("median").cast<py::array_t<float>>();
  const auto sigma = p.attr("sigma").cast<py::array_t<float>>();
  // Drops the last axis, that of the measures: medians of shape (4, 3, 23) come from scenarios of
  // shape (4, 3), thus 12 rows.
  const py::tuple shape = py::tuple(median.attr("shape"))[py::slice(0, -1, 1)];
  const Scenarios scenarios = scenarios_of(given, shape);
  std::vector<std::string> columns;
  // `write_rows` matches values to columns by position alone, so the labels must come in the order
  // of the last axis.
  for (const std::string& label : table_labels(*table)) {
    columns.push_back(plot::verification_column(label));
  }

  const std::filesystem::path prefix_path(prefix);
  std::string error;
  std::vector<plot::VerificationPair> written;
  {
    // Other Python threads can run during the writing. Results leave this block only through
    // `error` and `written`.
    py::gil_scoped_release unlocked;
    const std::filesystem::path folder = prefix_path.parent_path();
    // A prefix such as "run" has no parent path and needs no folder; "out/run" needs "out".
    if (!folder.empty() && !plot::files::make_folders(folder, error)) {
      error = "cannot create the folder " + folder.string() + ": " + error;
    } else {
      plot::VerificationWriter writer(prefix_path, plot::verification_header(columns),
                                      write_at_place);
      if (const plot::PlotProblem problem =
              write_rows(writer, scenarios, median.data(), sigma.data())) {
        error = problem->message;
      }
      written = writer.written();
    }
  }
  // Raised only here, where the lock is held again; the list of pairs is then not returned, even
  // if some were written.
  if (!error.empty()) raise_os_error(error);
  py::list pairs;
  const py::object type = py::reinterpret_borrow<py::object>(pair_type);
  for (const plot::VerificationPair& pair : written) {
    // The order must match the field names given to `namedtuple` in `add_verification_binding`.
    pairs.append(type(decoded_path(pair.mean), decoded_path(pair.stddev), pair.fault_type,
                      pair.event_type, pair.allow_outside_range));
  }
  return pairs;
}

// Built once, at the first use. The order of the parameters fixes the indices in
// `verification_call`: table 0, prefix 1, the scenario 2 to 6, the flag 7.
const Signature& verification_signature() {
  static const Signature signature = [] {
    Signature s{"verification_table",
                {{"table", "a gmimp.CoefficientTable, from gmimp.load_table"},
                 {"prefix", "the files' path without its ending: str, bytes or os.PathLike"}}};
    for (const Parameter& p : scenario_parameters(true)) s.parameters.push_back(p);
    return s;
  }();
  return signature;
}

py::list verification_call(const py::args& args, const py::kwargs& kwargs) {
  const std::vector<py::object> a = bind_arguments(verification_signature(), args, kwargs);
  // These handles own nothing; `a` keeps the objects alive for the whole call.
  const py::handle scenario[5] = {a[2], a[3], a[4], a[5], a[6]};
  return verification_table(table_argument(a[0], "verification_table"),
                            path_argument(a[1], "verification_table", "prefix"), scenario,
                            flag_argument(a[7], "allow_outside_range", false));
}

constexpr const char* verification_doc = R"(
Writes the predictions of a set of scenarios as the verification tables that
OpenQuake's GSIM checker (BaseGSIMTestCase.check) reads as they are, for the GSIM
gmimp_openquake.GmimpWesternChina or any other implementation of the model
(docs/verification.md).

table: a gmimp.CoefficientTable. prefix: str, bytes or os.PathLike, the files' path
  before their endings; a missing folder is made. mw, rrup, site_class, fault_type,
  event_type, allow_outside_range: as predict; the scenarios are their broadcast
  elements, in C order.

One pair of files per fault type and event type (the GSIM's arguments):
<prefix>_<fault type>_<event type>_MEAN.csv and ..._TOTAL_STDDEV.csv (with
allow_outside_range=True, the scenarios outside the range of application in pairs of
their own, <prefix>_<fault>_<event>_allow_outside_range_MEAN.csv, ...), with the
columns rup_mag, dist_rrup (km), site_siteclass (OpenQuake's one-byte siteclass: 1 for
I, 2 for II, 3 for III), result_type (MEAN or TOTAL_STDDEV), damping (5), then one
column per measure: pga, pgv, or the period in seconds for a spectral label (0.04,
1.0). MEAN holds the medians in the table's units, TOTAL_STDDEV sigma in natural-log
units. Every number reads back as the float32 value the program computes, read into
float32 directly or through float64. A pair that would exceed the checker's limit of
600,000 bytes a file is cut into numbered pairs, <prefix>_SS_M_1_MEAN.csv, _2_, ...

Returns the pairs written, a list of gmimp.VerificationFiles (mean, stddev,
fault_type, event_type, allow_outside_range), in the order their arguments first come.
Raises as predict does (before anything is written), and OSError when a folder or a
file cannot be made.)";

}  // namespace

void add_verification_binding(py::module_& module) {
  const py::object namedtuple = py::module_::import("collections").attr("namedtuple");
  py::object type = namedtuple(
      "VerificationFiles",
      py::make_tuple("mean", "stddev", "fault_type", "event_type", "allow_outside_range"),
      py::arg("module") = "gmimp");
  type.attr("__doc__") =
      "A pair of verification tables written by gmimp.verification_table: the paths of its\n"
      "MEAN and TOTAL_STDDEV files (str), and the GSIM arguments its rows were computed\n"
      "with: fault_type and event_type (str), and allow_outside_range (bool: the rows\n"
      "outside the model's range of application, which need it).";
  module.add_object("VerificationFiles", type);
  // The module took its own reference above; this one is handed to `pair_type` and never given up,
  // so the pointer stays valid even if the module's attribute is deleted. `release` empties
  // `type`, so it must come last.
  pair_type = type.release().ptr();

  py::options options;
  // Must precede `def`: pybind11 would otherwise put its own generic `*args, **kwargs` line before
  // the signature text built here. The setting ends with `options`.
  options.disable_function_signatures();
  module.def("verification_table", &verification_call,
             (text_signature(verification_signature()) + verification_doc).c_str());
}

}  // namespace gmimp::python
