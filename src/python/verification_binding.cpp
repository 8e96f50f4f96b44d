/*
 * Runs the prediction for broadcast scenarios and writes its medians and sigmas as two CSV files
 * with the same scenario columns. The prediction comes before any writing, so an exception from it
 * leaves no file. The shape of its result then decides how each input is broadcast again for
 * printing. Inputs and values are both walked in C order, which keeps each scenario beside its own
 * numbers. Each table is built whole in memory before its file is opened.
 */
#include "python/verification_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

#include "plot/label_period.h"
#include "plot/tidy_csv.h"
#include "python/predict_binding.h"
#include "python/period_interpolation_binding.h"
#include "python/table_binding.h"

namespace gmimp::python {
namespace {

constexpr int n_measures = layout::measures_per_block;

// The shortest decimal that reads back as `value` ("0.1", "7", "1e-05").
template <class Real>
void append_shortest(std::string& out, Real value) {
  // The longest shortest-form double takes 24 characters, so 32 are enough and the error code
  // needs no test. The type matters: the float nearest 0.1 gives "0.1", but widened to double
  // first it would give "0.10000000149011612".
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

// The broadcast elements of a code argument as texts, trailing blanks removed.
std::vector<std::string> code_texts(py::handle codes, const py::tuple& shape) {
  const py::module_ numpy = py::module_::import("numpy");
  // The object dtype keeps each code as the Python object it was, so str and bytes can be mixed
  // and numpy does not convert one into the other. A single "B" with shape (3,) yields three texts
  // "B".
  const py::object spread =
      numpy.attr("broadcast_to")(numpy.attr("asarray")(codes, py::arg("dtype") = "object"), shape);
  std::vector<std::string> texts;
  for (const py::handle item : spread.attr("ravel")().attr("tolist")()) {
    // Bytes are taken as they are. Anything else goes through str(), so the integer 1 becomes "1",
    // and surrogates turn back into the bytes they stood for.
    std::string text =
        py::isinstance<py::bytes>(item)
            ? std::string(item.cast<py::bytes>())
            : std::string(
                  py::str(item).attr("encode")("utf-8", "surrogateescape").cast<py::bytes>());
    // For "B  " the last non-blank is at 0 and the erase starts at 1. For a text that is empty or
    // all blanks the search gives npos, and npos + 1 wraps to 0, which clears it.
    text.erase(text.find_last_not_of(' ') + 1);
    texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<float> real_texts(py::handle values, const py::tuple& shape) {
  const py::module_ numpy = py::module_::import("numpy");
  // Converting to float32 first makes the printed input the rounded value, not the caller's
  // double. The broadcast view repeats elements through zero strides, so it is copied to
  // contiguous memory before it is flattened.
  const py::object spread = numpy.attr("broadcast_to")(
      numpy.attr("asarray")(values, py::arg("dtype") = numpy.attr("float32")), shape);
  return numpy.attr("ascontiguousarray")(spread).attr("ravel")().cast<std::vector<float>>();
}

// Parallel vectors of equal length: one index picks one scenario across all five.
struct Scenarios {
  std::vector<float> Mw, Rrup;
  std::vector<std::string> site_class, fault_type, event_type;
};

std::string table_text(const Scenarios& s, const std::vector<std::string>& columns,
                       const float* values, const char* result_type) {
  std::string text =
      "rup_mag,dist_rrup,site_site_class,rup_fault_type,rup_event_type,result_type,damping";
  for (const std::string& column : columns) text += "," + column;
  text += '\n';
  // No scenarios leave a table of the header line alone.
  for (std::size_t row = 0; row < s.Mw.size(); ++row) {
    append_shortest(text, s.Mw[row]);
    text += ',';
    append_shortest(text, s.Rrup[row]);
    for (const std::string* code : {&s.site_class[row], &s.fault_type[row], &s.event_type[row]}) {
      text += ',';
      plot::append_csv_field(text, *code);
    }
    text += ',';
    text += result_type;
    text += ",5";
    for (int i = 0; i < n_measures; ++i) {
      text += ',';
      // The values are packed by scenario, then by measure: with 23 measures, row 2 and i = 3 read
      // element 49.
      append_shortest(text, values[row * n_measures + static_cast<std::size_t>(i)]);
    }
    text += '\n';
  }
  return text;
}

void write_text(const std::string& path, const std::string& text) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "wb"));
  bool written = file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // Closing flushes the buffer, so a full disk may show up only here. release() comes first so
  // that the deleter does not close the file twice, and fclose stands left of && so that it runs
  // even after a short write.
  if (file) written = std::fclose(file.release()) == 0 && written;
  if (!written) {
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    throw py::error_already_set();
  }
}

py::tuple verification_table(const std::shared_ptr<LoadedTable>& table, py::handle prefix,
                             py::handle Mw, py::handle Rrup, py::handle site_class,
                             py::handle fault_type, py::handle event_type,
                             bool allow_outside_range) {
  const py::object p =
      predict_table(table, Mw, Rrup, site_class, fault_type, event_type, allow_outside_range);
  // table_text indexes both arrays without strides, so they must be C-contiguous with the measures
  // on the last axis.
  const auto median = p.attr("median").cast<py::array_t<float>>();
  const auto sigma = p.attr("sigma").cast<py::array_t<float>>();
  // Drops the measure axis: (2, 5, 23) becomes (2, 5), ten rows. Scalar inputs give (23,) and so
  // the empty shape, which broadcasts to one row.
  const py::tuple shape = py::tuple(median.attr("shape"))[py::slice(0, -1, 1)];
  const Scenarios scenarios{real_texts(Mw, shape), real_texts(Rrup, shape),
                            code_texts(site_class, shape), code_texts(fault_type, shape),
                            code_texts(event_type, shape)};
  std::vector<std::string> columns;
  for (const std::string& label : table_labels(*table))
    columns.push_back(plot::verification_column(label));

  const py::module_ os = py::module_::import("os");
  const std::string base = py::bytes(os.attr("fsencode")(prefix));
  const std::string mean_path = base + "_MEAN.csv", stddev_path = base + "_TOTAL_STDDEV.csv";
  // Existing files are overwritten. If the second write fails, the first file stays.
  write_text(mean_path, table_text(scenarios, columns, median.data(), "MEAN"));
  write_text(stddev_path, table_text(scenarios, columns, sigma.data(), "TOTAL_STDDEV"));
  return py::make_tuple(os.attr("fsdecode")(py::bytes(mean_path)),
                        os.attr("fsdecode")(py::bytes(stddev_path)));
}

constexpr const char* verification_doc = R"(
Writes the predictions of a set of scenarios as the two CSV tables that hazard
engines test their implementations of a model against: <prefix>_MEAN.csv and
<prefix>_TOTAL_STDDEV.csv, one row per scenario (docs/verification.md).

table: a gmimp.CoefficientTable. prefix: str or os.PathLike, the files' path without
  the ending. mw, rrup, site_class, fault_type, event_type, allow_outside_range: as
  predict; the scenarios are their broadcast elements, in C order.

Columns: rup_mag, dist_rrup (km), site_site_class, rup_fault_type, rup_event_type (the
codes as given, trailing blanks removed), result_type (MEAN or TOTAL_STDDEV), damping
(5), then one column per measure: pga, pgv, or the period in seconds for a spectral
label (0.04, 1.0). MEAN holds the medians in the table's units, TOTAL_STDDEV sigma in
natural-log units; every number is the shortest decimal that reads back as the
float32 value the program computes, so the tables are exact to the digits written.
Returns the two paths. Raises as predict does, and OSError when a file cannot be
written.)";

}  // namespace

void add_verification_binding(py::module_& module) {
  // pybind11 pairs these names with the C++ parameters by position, so both lists must keep the
  // same order.
  module.def("verification_table", &verification_table, py::arg("table"), py::arg("prefix"),
             py::kw_only(), py::arg("mw"), py::arg("rrup"), py::arg("site_class"),
             py::arg("fault_type"), py::arg("event_type"), py::arg("allow_outside_range") = false,
             verification_doc);
}

}  // namespace gmimp::python
