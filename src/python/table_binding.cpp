/*
 * Loads a coefficient table for Python and offers it as a class with read-only views, a measure
 * lookup and pickling. load_table binds the path, refuses a missing file, runs the loader without
 * the interpreter lock and turns its outcome into a table or an exception. The table sits in a
 * shared_ptr that the Python object holds, and the numpy views over its values keep that object
 * alive. File failures go through raise_failure, which needs the exception type that
 * add_table_binding makes first.
 */
#include "python/table_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/coefficient_roles.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "python/arguments.h"
#include "python/measure_lookup.h"
#include "python/period_interpolation_binding.h"
#include "run/input_files.h"
#include "textio/endings.h"
#include "textio/notes.h"

namespace gmimp::python {
namespace {

// The exception type, made when the module is loaded and kept by it.
PyObject* failure_error = nullptr;

constexpr const char* failure_error_doc =
    "A failure of the program's file handling, with the program's own report.\n\n"
    "str(error) is the report line the console program prints, such as\n"
    "'gmimp: severe (24): end-of-file during read, unit 100, file /path/table.txt'.\n"
    "Attributes: failure_number (int, the program's exit status for it), unit (int, 100\n"
    "for an input file, -1 when the failure names no file) and full_path (str). Where the\n"
    "console program prints a line that says where after its report (file, line and the\n"
    "text that could not be read), the error carries that line as its note (add_note),\n"
    "which a traceback shows after the report.";

// Decodes bytes that need not be valid UTF-8: a stray byte such as 0xFF becomes the lone surrogate
// U+DCFF instead of an error, and encoding with the same handler gives the byte back.
py::str decoded(std::string_view bytes) {
  PyObject* text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<py::ssize_t>(bytes.size()), "surrogateescape");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

// A missing file is refused without creating it: the console program's loader creates
// a missing file empty (and then fails with 24), which a library must not do to a
// caller's file system.
void refuse_missing_file(const std::string& path) {
  std::error_code error;
  // This form of exists reports trouble through error instead of throwing. It gives false when the
  // file's state cannot be found out, so that case is raised as a missing file too.
  if (!std::filesystem::exists(std::filesystem::path(path), error)) {
    raise_failure(failure_file_not_found, input_unit, platform::full_path(path));
  }
}

const Signature load_signature{
    "load_table", {{"path", "the coefficient table's file: str, bytes or os.PathLike"}}};

const Signature index_signature{
    "index_of",
    {{"label", "a label such as 'SA(1.0s)', 'PGA' or 'PGV', or a period in seconds"}},
    true};

std::shared_ptr<LoadedTable> load_table(const py::args& args, const py::kwargs& kwargs) {
  const std::string bytes_path =
      path_argument(bind_arguments(load_signature, args, kwargs)[0], "load_table", "path");
  // Comes before the lock is released, because raise_failure builds Python objects.
  refuse_missing_file(bytes_path);
  auto loaded = std::make_shared<LoadedTable>();
  Outcome outcome;
  {
    // No other thread can reach loaded yet, so it can be filled without the lock. full_path is
    // copied inside the block because file ends with it.
    py::gil_scoped_release unlocked;
    TextFile file;
    outcome = load_coefficient_table(file, bytes_path, largest_array_bytes, loaded->table,
                                     ByteOrderMark::skip);
    loaded->full_path = file.full_path;
  }
  // A failure carries a number, a unit and a path and becomes FailureError; an outcome that stops
  // for another reason is raised as ValueError with its message.
  if (outcome.kind() == Outcome::Kind::failure) {
    raise_failure(outcome.failure_number(), outcome.unit(), outcome.full_path(), outcome.note());
  }
  if (!outcome.goes_on()) throw py::value_error(std::string(outcome.message()));
  return loaded;
}

// Lines first to last of the table as a read-only (lines, 23) view that keeps `owner`.
py::array coefficient_rows(const std::shared_ptr<LoadedTable>& loaded, py::handle owner,
                           std::int32_t lines) {
  const std::vector<py::ssize_t> shape{lines, n_measures};
  // With owner as the base, numpy reads the table's own memory and makes no copy. lines must not
  // exceed K, since values holds K rows of 23 floats; the two callers pass coefficient_lines_used
  // and K itself.
  py::array_t<float> rows(shape, loaded->table.values.data(), owner);
  // The array would otherwise be writable, and a write through it would change the table for
  // everyone who shares it.
  rows.attr("flags").attr("writeable") = false;
  return rows;
}

py::list labels_of(const LoadedTable& loaded) {
  py::list labels;
  for (const Code& label : loaded.table.label) labels.append(decoded(label.trimmed()));
  return labels;
}

// The labels go in as bytes, neither trimmed nor decoded, so they come back as they were. The
// values are raw binary32 bytes in the machine's own byte order. table_from_state reads the four
// items by position.
py::tuple table_state(const LoadedTable& loaded) {
  py::list labels;
  for (const Code& label : loaded.table.label) labels.append(py::bytes(std::string(label.view())));
  const auto* values = reinterpret_cast<const char*>(loaded.table.values.data());
  return py::make_tuple(loaded.full_path, labels, loaded.table.K,
                        py::bytes(values, loaded.table.values.size() * sizeof(float)));
}

std::shared_ptr<LoadedTable> table_from_state(const py::tuple& state) {
  if (state.size() != 4) throw py::value_error("not the state of a gmimp.CoefficientTable");
  auto loaded = std::make_shared<LoadedTable>();
  loaded->full_path = state[0].cast<std::string>();
  const auto labels = state[1].cast<std::vector<std::string>>();
  loaded->table.K = state[2].cast<std::int32_t>();
  const auto values = state[3].cast<std::string>();
  // K is tested against its lower bound first, so a negative K never reaches the cast to size_t.
  // For K = 21 the values must be 21 * 23 * 4 = 1932 bytes.
  if (labels.size() != loaded->table.label.size() || loaded->table.K < coefficient_lines_used ||
      values.size() != static_cast<std::size_t>(loaded->table.K) * n_measures * sizeof(float)) {
    throw py::value_error("not the state of a gmimp.CoefficientTable");
  }
  for (std::size_t i = 0; i < labels.size(); ++i) loaded->table.label[i] = Code::from(labels[i]);
  // memcpy needs the room to exist already: 1932 bytes make 483 floats.
  loaded->table.values.resize(values.size() / sizeof(float));
  std::memcpy(loaded->table.values.data(), values.data(), values.size());
  return loaded;
}

}  // namespace

// Builds the exception object by hand so that it can carry attributes, sets it as Python's current
// error and throws error_already_set, which picks it up. It never returns, and the caller must
// hold the interpreter lock.
void raise_failure(int number, int unit, const std::string& full_path, const std::string& note) {
  const py::object type = py::reinterpret_borrow<py::object>(failure_error);
  py::object error = type(failure_report(number, unit, full_path));
  error.attr("failure_number") = number;
  error.attr("unit") = unit;
  error.attr("full_path") = decoded(full_path);
  if (!note.empty()) {
    const py::str text = decoded(note_line(note));
    // Where add_note is lacking, the note goes into __notes__ directly, so code that reads this
    // attribute works on either kind of Python.
    if (py::hasattr(error, "add_note")) {
      error.attr("add_note")(text);
    } else {
      py::list notes;  // before Python 3.11, which shows no notes
      notes.append(text);
      error.attr("__notes__") = notes;
    }
  }
  // error is already an instance of the type, so Python raises it as it is, attributes included.
  PyErr_SetObject(failure_error, error.ptr());
  throw py::error_already_set();
}

void add_table_binding(py::module_& module) {
  // Made first, so load_table cannot be called before failure_error is set. With OSError as its
  // base, callers can catch it along with other file errors. The new reference stays with
  // failure_error, and add_object takes one of its own.
  failure_error =
      PyErr_NewExceptionWithDoc("gmimp.FailureError", failure_error_doc, PyExc_OSError, nullptr);
  if (failure_error == nullptr) throw py::error_already_set();
  module.add_object("FailureError", py::handle(failure_error));

  py::options options;
  options.disable_function_signatures();
  // The shared_ptr holder matches what load_table and table_from_state return, so Python shares
  // the table and does not copy it.
  py::class_<LoadedTable, std::shared_ptr<LoadedTable>>(module, "CoefficientTable", R"(
A coefficient table as the program loads it: 23 intensity-measure labels and K >= 21
coefficient lines of 23 binary32 values. Made by gmimp.load_table; never changes, so
one table can serve several threads at once. Picklable (for worker processes).)")
      .def_property_readonly(
          "labels", [](const LoadedTable& loaded) { return labels_of(loaded); },
          "The 23 intensity-measure labels (list of str), trailing blanks removed; each is\n"
          "the first 50 bytes of the label in the file, decoded as UTF-8 (undecodable\n"
          "bytes as lone surrogates).")
      .def_property_readonly(
          "coefficients",
          [](const py::object& self) {
            // Taking self as a Python object lets the view name it as its base, so an array stays
            // usable after the caller has dropped the table.
            const auto loaded = self.cast<std::shared_ptr<LoadedTable>>();
            return coefficient_rows(loaded, self, coefficient_lines_used);
          },
          "The 21 coefficient lines the model uses: a read-only float32 array of shape\n"
          "(21, 23); row k - 1 is coefficient c_k, column i - 1 is measure i.")
      .def_property_readonly(
          "all_coefficients",
          [](const py::object& self) {
            const auto loaded = self.cast<std::shared_ptr<LoadedTable>>();
            return coefficient_rows(loaded, self, loaded->table.K);
          },
          "Every coefficient line of the file, lines after the 21st included: a read-only\n"
          "float32 array of shape (K, 23).")
      .def_property_readonly(
          "path", [](const LoadedTable& loaded) { return decoded(loaded.full_path); },
          "The full path of the file the table was read from (str).")
      .def("__repr__",
           [](const LoadedTable& loaded) {
             return "<gmimp.CoefficientTable of " + std::to_string(loaded.table.K) +
                    " coefficient lines from " + std::string(py::repr(decoded(loaded.full_path))) +
                    ">";
           })
      .def(
          "index_of",
          [](const LoadedTable& loaded, const py::args& args, const py::kwargs& kwargs) {
            return measure_index(table_labels(loaded),
                                 bind_arguments(index_signature, args, kwargs)[0]);
          },
          (text_signature(index_signature) +
           R"(The index (0 to 22) of the measure that `label` names, on the last axis of a
prediction, matched as gmimp.spectrum matches periods: a label as it stands
('SA(1.0s)'); 'PGA' or 'PGV' (any case) for the label that begins with them; a label
or a number that carries a period ('SA(1s)', 1.0) for the spectral label at that
period. Raises ValueError, naming what the table holds, when no measure matches.)")
              .c_str())
      .def(py::pickle([](const LoadedTable& loaded) { return table_state(loaded); },
                      [](const py::tuple& state) { return table_from_state(state); }));

  module.def("load_table", &load_table,
             (text_signature(load_signature) + R"(
Reads a coefficient table with the program's own loader.

path: str, bytes or os.PathLike, the table file (the program's is
  input/Coefficients_Rrup_Siteclass.txt): a header line of 23 labels, then one line per
  coefficient (a name, then 23 values), in the program's free-form syntax.

Returns a gmimp.CoefficientTable. Raises gmimp.FailureError (an OSError) with the
console program's failure report when the program would end with one, such as
'gmimp: severe (24): end-of-file during read, unit 100, file /path/table.txt' for a
table of fewer than 21 coefficient lines, 59 or 64 for a value that is not a number.
A missing file is failure 29 ('file not found'); unlike the console program, which
creates a missing table empty and then fails with 24, no file is created. The error's
note (error.__notes__, shown by a traceback) is the console program's line that says
where: the file, the line and the text that could not be read. A UTF-8 byte-order mark
at the start of the file is no part of the first label (the console program keeps it
there and warns).)")
                 .c_str());
}

}  // namespace gmimp::python
