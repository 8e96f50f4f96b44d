/*
 * Reads a gmimp result file into numpy-backed Python objects and can spread them into a tidy
 * pandas DataFrame. A call first turns its path argument into a file system path, then parses the
 * file with the interpreter lock released, the reader handing the header and each record to a
 * plain C++ sink. With the lock held again, the collected vectors are copied into arrays. The
 * scenario comes from the records of a specific-sites file, but from the file name of a
 * distance-grid file. The DataFrame is built later, on request, from the same Python objects that
 * the attributes expose.
 */
#include "python/results_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "plot/label_period.h"
#include "plot/measure_units.h"
#include "python/arguments.h"
#include "results/result_reading.h"

namespace gmimp::python {
namespace {

constexpr int n_measures = layout::measures_per_block;

// What a result file holds, as Python objects.
struct ResultFile {
  std::string path;       // as given
  std::string file_name;  // its last component
  ResultKind kind = ResultKind::grid;
  std::size_t lines = 0;
  py::list labels;
  // What these hold depends on kind. For a sites file Mw, fault_type and site_class are arrays
  // with one element per line and event_type is None; for a grid file Mw is a float32 scalar and
  // the three codes are str or None. Rrup is an array in both cases.
  py::object Rrup, Mw, event_type, fault_type, site_class;
  py::object median, median_minus_sigma, median_plus_sigma;
};

// The scenario in the name "GMIMPs_<Mw>-<event type>-<fault type>-<site class>.dat":
// split at the first three "-"; nothing for another name.
struct NamedScenario {
  std::string Mw, event_type, fault_type, site_class;
};
// The prefix and suffix are cut off before the split, so neither reaches a piece. Pieces are not
// checked: "---" between prefix and suffix gives four empty strings and still counts as a match.
std::optional<NamedScenario> scenario_of(std::string_view name) {
  if (!name.starts_with(layout::file_name_prefix) || !name.ends_with(layout::file_name_suffix)) {
    return std::nullopt;
  }
  name.remove_prefix(layout::file_name_prefix.size());
  name.remove_suffix(layout::file_name_suffix.size());
  std::array<std::string, 4> pieces;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t dash = name.find('-');
    // Fewer than three dashes means the name does not follow the pattern, and no partial scenario
    // is returned.
    if (dash == std::string_view::npos) return std::nullopt;
    pieces[k] = std::string(name.substr(0, dash));
    name.remove_prefix(dash + 1);
  }
  // The rest is taken whole, so further dashes stay in the last piece: "6.5-a-b-c-d" splits into
  // "6.5", "a", "b" and "c-d".
  pieces[3] = std::string(name);
  return NamedScenario{pieces[0], pieces[1], pieces[2], pieces[3]};
}

// The numbers and texts of one result file, collected line by line.
struct ResultLines : RecordSink {
  // Set by on_header and tested in on_record, so the header has to arrive before the first record.
  ResultKind kind = ResultKind::grid;
  MeasureLabels labels;
  std::size_t lines = 0;      // data lines
  // Has to be filled in before the reading starts, because on_header derives the reservations from
  // it.
  std::uint64_t bytes = 0;    // the file's size, to reserve the arrays
  std::vector<float> Rrup;    // one per line
  std::vector<float> values;  // per line the 23 medians, the 23 lower and the 23 upper bounds
  // Specific-sites files only, one per line: the magnitude, and the codes trimmed.
  std::vector<float> Mw;
  std::vector<std::string> fault_type, site_class;

  // Takes over the kind first, since the record length used below depends on it.
  void on_header(const ResultHeader& header) override {
    kind = header.kind;
    labels = header.labels;
    // The 2 is for the CR LF after each record. With a record length of 98, a file of 1000 bytes
    // would give 1000 / (98 + 2) = 10. The result serves as a capacity; the number of data lines
    // is what on_record counts.
    const std::size_t expected = bytes / (record_length(kind) + 2);
    Rrup.reserve(expected);
    values.reserve(expected * layout::values_per_record);
  }
  // Appends one record to the flat vectors. Each call adds one distance and one full group of
  // values, so line i's values begin at i * values_per_record, which value_block relies on.
  void on_record(const ResultRecord& record) override {
    ++lines;
    Rrup.push_back(record.rrup);
    values.insert(values.end(), record.values.begin(), record.values.end());
    // For a grid file the three vectors below stay empty; read_results takes its scenario from the
    // file name instead.
    if (kind != ResultKind::sites) return;
    Mw.push_back(record.mw);
    fault_type.emplace_back(record.fault_type);
    site_class.emplace_back(record.site_class);
  }
};

// Gives NaN unless the whole text is one number: "6.5" is read, while "6.5x" fails the end test
// and an empty text gives an error from from_chars. The conversion does not depend on the locale.
float float_of(const std::string& text) {
  float value = NAN;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : NAN;
}

// A numpy scalar rather than a Python float, which would be a double, so that a grid file's
// magnitude has the same precision as the array of a sites file.
py::object float32(float value) { return py::module_::import("numpy").attr("float32")(value); }

// The array owns its storage, so it outlives the vector it was filled from. Creating it needs the
// interpreter lock.
py::array_t<float> copied(const std::vector<float>& values) {
  py::array_t<float> array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

// Block b (0: medians, 1: lower, 2: upper bounds) of every line, shape (lines, 23).
py::array_t<float> value_block(const ResultLines& read, int b) {
  py::array_t<float> block({static_cast<py::ssize_t>(read.lines), py::ssize_t{n_measures}});
  float* out = block.mutable_data();
  for (std::size_t line = 0; line < read.lines; ++line) {
    const float* first = read.values.data() + line * layout::values_per_record +
                         static_cast<std::size_t>(b) * n_measures;
    std::copy(first, first + n_measures, out + line * n_measures);
  }
  return block;
}

// The strings go through a Python list, and numpy then picks one text width that fits the longest
// of them.
py::object texts(const std::vector<std::string>& values) {
  return py::module_::import("numpy").attr("array")(py::cast(values), py::arg("dtype") = "str");
}

// Works in three stages: read into ResultLines without the lock, turn a problem into a Python
// exception, then build the Python members. No ResultFile is returned after a failed read.
ResultFile read_results(py::handle path) {
  const std::string bytes_path = path_argument(path, "read_results", "path");
  ResultFile file;
  file.path = py::str(py::module_::import("os").attr("fsdecode")(path));
  file.file_name = py::str(py::module_::import("os").attr("path").attr("basename")(file.path));
  ResultLines read;
  ReadProblem problem;
  {
    // No Python object may be touched in this block. That is why the reader fills ResultLines,
    // which holds plain C++ data, and why the Python members of file are filled after it.
    py::gil_scoped_release unlocked;
    std::error_code no_size;
    read.bytes = std::filesystem::file_size(bytes_path, no_size);
    problem = read_result_file(bytes_path, read);
  }
  if (problem.system_error != 0) {
    // PyErr_SetFromErrnoWithFilename reads errno, so the saved code is put back right before the
    // call; taking the lock again may have changed it. Python picks the OSError subclass from it,
    // such as FileNotFoundError for ENOENT.
    errno = problem.system_error;
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, bytes_path.c_str());
    throw py::error_already_set();
  }
  // Problems with the layout, as opposed to system errors, become ValueError, with the path as the
  // caller gave it in the text.
  if (!problem.ok()) throw py::value_error(problem.text(file.path));
  file.kind = read.kind;
  file.lines = read.lines;
  for (const std::string& label : read.labels) file.labels.append(label);
  file.Rrup = copied(read.Rrup);
  file.median = value_block(read, 0);
  file.median_minus_sigma = value_block(read, 1);
  file.median_plus_sigma = value_block(read, 2);
  // The records carry magnitude, fault type and site class, so the name of a sites file is not
  // looked at.
  if (read.kind == ResultKind::sites) {
    file.Mw = copied(read.Mw);
    file.event_type = py::none();
    file.fault_type = texts(read.fault_type);
    file.site_class = texts(read.site_class);
  } else if (const auto scenario = scenario_of(file.file_name)) {
    // A name that splits properly but has an unreadable magnitude still keeps its three codes; Mw
    // alone becomes NaN.
    file.Mw = float32(float_of(scenario->Mw));
    file.event_type = py::str(scenario->event_type);
    file.fault_type = py::str(scenario->fault_type);
    file.site_class = py::str(scenario->site_class);
  } else {
    // Another file name is no error: the values were read, and just the scenario is left unknown.
    file.Mw = float32(NAN);
    file.event_type = file.fault_type = file.site_class = py::none();
  }
  return file;
}

// The unit of a label from the caller's choices, as gmimp-plot's --unit picks it.
py::object unit_of(const std::string& label, const std::vector<plot::UnitChoice>& choices) {
  // An empty string from the plot code means that no choice applies, and it becomes None in the
  // unit column.
  const std::string unit = plot::unit_of(label, choices);
  if (unit.empty()) return py::none();
  return py::str(unit);
}

// Returns a float in every case, with NaN for no period, so that the column can be a float64
// array.
py::object period_of(const std::string& label) {
  if (plot::is_peak_acceleration(label)) return py::float_(NAN);
  const std::optional<double> period = plot::label_period(label);
  return py::float_(period ? *period : NAN);
}

py::object to_dataframe(const ResultFile& file, const py::object& units) {
  py::module_ pandas;
  try {
    pandas = py::module_::import("pandas");
  } catch (const py::error_already_set&) {
    // Any Python error raised while importing pandas ends up as this ImportError. The import
    // happens here, so reading files works without pandas.
    throw py::import_error("ResultFile.to_dataframe needs pandas (Debian: python3-pandas)");
  }
  const py::module_ numpy = py::module_::import("numpy");
  std::vector<plot::UnitChoice> choices;
  if (!units.is_none()) {
    // Goes through items(), so a mapping other than dict works too. A key or value that is not
    // text fails in the cast.
    for (const py::handle item : units.attr("items")()) {
      const py::tuple pair = item.cast<py::tuple>();
      choices.push_back({pair[0].cast<std::string>(), pair[1].cast<std::string>()});
    }
  }
  const auto n = static_cast<py::ssize_t>(file.lines);
  const py::ssize_t rows = n * n_measures;
  const bool sites = file.kind == ResultKind::sites;
  const auto full = [&](const py::object& value, const py::object& dtype) {
    return numpy.attr("full")(rows, value, py::arg("dtype") = dtype);
  };
  // repeat gives a, a, ..., b, b, ...: each line's value 23 times in a row.
  const auto per_line = [&](const py::object& values) {
    return numpy.attr("repeat")(values, n_measures);
  };
  // tile gives the whole list of 23 once per line, which matches the repeated line values row by
  // row.
  const auto per_measure = [&](const py::object& values) { return numpy.attr("tile")(values, n); };
  const py::object object = py::module_::import("builtins").attr("object");

  py::list labels, periods, unit_column;
  for (const py::handle label : file.labels) {
    const auto text = label.cast<std::string>();
    labels.append(label);
    periods.append(period_of(text));
    unit_column.append(unit_of(text, choices));
  }
  // For a grid file the zeros are placeholders: the mask of ones marks each of them as missing,
  // and pandas shows <NA>.
  py::object site_numbers = numpy.attr("zeros")(rows, py::arg("dtype") = numpy.attr("int64"));
  py::object missing = numpy.attr("ones")(rows, py::arg("dtype") = "bool");
  if (sites) {
    site_numbers = per_line(numpy.attr("arange")(1, n + 1, py::arg("dtype") = numpy.attr("int64")));
    missing = numpy.attr("zeros")(rows, py::arg("dtype") = "bool");
  }
  // Both branches give object columns. Without astype, a sites file would pass on numpy's
  // fixed-width text instead of Python strings.
  const auto code_column = [&](const py::object& codes) -> py::object {
    return sites ? per_line(codes).attr("astype")(object) : full(codes, object);
  };

  // The insertion order of this dict is the column order of the DataFrame.
  py::dict columns;
  columns["file"] = full(py::str(file.file_name), object);
  columns["site"] = pandas.attr("arrays").attr("IntegerArray")(site_numbers, missing);
  columns["mw"] = sites ? per_line(file.Mw) : full(file.Mw, numpy.attr("float32"));
  columns["event_type"] = full(file.event_type, object);
  columns["fault_type"] = code_column(file.fault_type);
  columns["site_class"] = code_column(file.site_class);
  columns["rrup"] = per_line(file.Rrup);
  columns["measure"] = per_measure(numpy.attr("array")(labels, py::arg("dtype") = object));
  columns["period_s"] = per_measure(numpy.attr("array")(periods, py::arg("dtype") = "float64"));
  columns["unit"] = per_measure(numpy.attr("array")(unit_column, py::arg("dtype") = object));
  columns["median"] = file.median.attr("reshape")(-1);
  columns["median_minus_sigma"] = file.median_minus_sigma.attr("reshape")(-1);
  columns["median_plus_sigma"] = file.median_plus_sigma.attr("reshape")(-1);
  // ln(upper / median) of the values read, where both are positive and finite.
  const py::object median = columns["median"].attr("astype")("float64");
  // Widened to float64 before dividing: the quotient of two positive finite float32 values cannot
  // overflow there, while it could in float32.
  const py::object upper = columns["median_plus_sigma"].attr("astype")("float64");
  const py::object valid = numpy.attr("isfinite")(median) & numpy.attr("isfinite")(upper) &
                           numpy.attr("greater")(median, 0) & numpy.attr("greater")(upper, 0);
  // With where, numpy leaves the skipped elements of out as they were, so out is filled with NaN
  // beforehand; without out they would be uninitialised. The logarithm below repeats this with the
  // same mask. An upper bound of 0.2 over a median of 0.1 gives ln 2, about 0.693.
  const py::object ratio =
      numpy.attr("divide")(upper, median, py::arg("out") = numpy.attr("full_like")(median, NAN),
                           py::arg("where") = valid);
  columns["sigma_ln"] = numpy.attr("log")(
      ratio, py::arg("out") = numpy.attr("full_like")(median, NAN), py::arg("where") = valid);
  return pandas.attr("DataFrame")(columns);
}

constexpr const char* result_file_doc = R"(
A gmimp result file read back (gmimp.read_results): a distance-grid file
GMIMPs_<Mw>-<event type>-<fault type>-<site class>.dat or the specific-sites file
GMIMPs_specific_sites_siteclass.dat. Every number is the float32 nearest to the
decimal text of its field: a value field shows 7 significant digits, so it is the
computed value rounded to 7 digits, not always the computed binary32 value itself.

path: str, as given. kind: 'grid' or 'sites'. labels: the 23 labels of the header,
  each as its file shows it (at most 15 characters), blanks around it removed.
rrup: float32 (n,), the distance of each data line in km.
median, median_minus_sigma, median_plus_sigma: float32 (n, 23), one row per line.
mw: grid files: a float32 scalar from the file name (one decimal; NaN when the name
  does not follow the pattern); sites files: float32 (n,), each site's magnitude
  (two decimals; NaN for a field of asterisks).
event_type: grid files: str from the file name (or None); sites files: None, as the
  file does not hold it.
fault_type, site_class: grid files: str from the file name (or None); sites files:
  str arrays (n,).
len(result) is n, the number of data lines.)";

// Appended to the output of text_signature, as is read_results_doc; the newline that opens the
// string separates the two.
constexpr const char* to_dataframe_doc = R"(
The file as a tidy pandas DataFrame with one row per data line and measure (line-major),
in the columns of gmimp-plot's CSV: file, site, mw, event_type, fault_type, site_class,
rrup, measure, period_s, unit, median, median_minus_sigma, median_plus_sigma, sigma_ln.

site: the site's number from 1 (nullable Int64; <NA> for grid files). mw, rrup and the
values: float32 as read. measure: the label. period_s: the period in seconds read from
the label (NaN for PGA and for labels without one). unit: from `units`, a mapping of a
label or of the letters of a family of spectral labels ('SA' for SA(0.1s), ...) to a
unit, as gmimp-plot's --unit LABEL=UNIT (None where none applies). sigma_ln:
ln(median_plus_sigma / median) in float64, NaN unless both are positive and finite.
Needs pandas (Debian: python3-pandas).)";

constexpr const char* read_results_doc = R"(
Reads a gmimp result file (distance-grid or specific-sites) into a gmimp.ResultFile.

path: str, bytes or os.PathLike.
Raises OSError when the file cannot be read, ValueError naming the line when it does
not have the layout of a result file (a line of the wrong length, a field that is not a
number, a file that ends inside a line).)";

const Signature read_signature{"read_results",
                               {{"path", "the result file: str, bytes or os.PathLike"}}};
const Signature dataframe_signature{
    "to_dataframe",
    {{"units", "a mapping of labels to units, such as {'PGA': 'g'}", "None", true}},
    true};

}  // namespace

void add_results_binding(py::module_& module) {
  py::options options;
  // The functions below take *args and **kwargs, so pybind11's generated signature would show no
  // parameter names; text_signature supplies them instead. The setting lasts until options is
  // destroyed at the end of this function.
  options.disable_function_signatures();
  // The attributes cannot be reassigned, but the arrays are handed out without a copy. A change
  // made in place to result.median therefore shows up in a later to_dataframe.
  py::class_<ResultFile>(module, "ResultFile", result_file_doc)
      .def_readonly("path", &ResultFile::path)
      .def_property_readonly(
          "kind",
          [](const ResultFile& file) { return file.kind == ResultKind::grid ? "grid" : "sites"; })
      .def_readonly("labels", &ResultFile::labels)
      .def_readonly("rrup", &ResultFile::Rrup)
      .def_readonly("mw", &ResultFile::Mw)
      .def_readonly("event_type", &ResultFile::event_type)
      .def_readonly("fault_type", &ResultFile::fault_type)
      .def_readonly("site_class", &ResultFile::site_class)
      .def_readonly("median", &ResultFile::median)
      .def_readonly("median_minus_sigma", &ResultFile::median_minus_sigma)
      .def_readonly("median_plus_sigma", &ResultFile::median_plus_sigma)
      .def("__len__", [](const ResultFile& file) { return file.lines; })
      .def("__repr__",
           [](const ResultFile& file) {
             // repr puts quotes around the path and escapes characters that cannot be printed.
             return "<gmimp.ResultFile " + std::string(py::repr(py::str(file.path))) + ": " +
                    (file.kind == ResultKind::grid ? "distance grid, " : "specific sites, ") +
                    std::to_string(file.lines) + " lines>";
           })
      .def(
          "to_dataframe",
          [](const ResultFile& file, const py::args& args, const py::kwargs& kwargs) {
            // bind_arguments matches the raw arguments to the signature, and index 0 is its single
            // parameter, units.
            const py::object units = bind_arguments(dataframe_signature, args, kwargs)[0];
            return to_dataframe(file, units);
          },
          (text_signature(dataframe_signature) + to_dataframe_doc).c_str());

  module.def(
      "read_results",
      [](const py::args& args, const py::kwargs& kwargs) {
        return read_results(bind_arguments(read_signature, args, kwargs)[0]);
      },
      (text_signature(read_signature) + read_results_doc).c_str());
}

}  // namespace gmimp::python
