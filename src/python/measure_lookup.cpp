/*
 * Turns a Python key into the position of a measure among a table's labels. A text is tried as an
 * exact label, then as a name of a peak motion, then as a text that carries a period; a number
 * goes straight to the lookup by period. A lookup that fails throws an error that says what the
 * labels do offer, so callers receive a valid index or an exception.
 */
#include "python/measure_lookup.h"

#include <optional>
#include <string>

#include "plot/label_period.h"
#include "python/arguments.h"

namespace gmimp::python {
namespace {

constexpr int n_measures = layout::measures_per_block;

std::string seconds(double period) { return std::string(py::repr(py::float_(period))) + " s"; }

// Periods are compared exactly, with no tolerance and no nearest match. The position k counts
// spectral periods; content.periodic[k] converts it to an index among all labels.
std::optional<int> with_period(const MeasureLabels& labels, double period) {
  const plot::SpectraContent content = plot::spectra_content(labels);
  for (std::size_t k = 0; k < content.periods.size(); ++k) {
    if (content.periods[k] == period) return content.periodic[k];
  }
  return std::nullopt;
}

[[noreturn]] void no_period(const MeasureLabels& labels, double period, const std::string& key) {
  const plot::SpectraContent content = plot::spectra_content(labels);
  std::string text = "the table has no measure at " + seconds(period) + " (" + key + "); ";
  text += content.periods.empty() ? std::string("it has no spectral label")
                                  : "its spectral periods are " + seconds(content.periods.front()) +
                                        " to " + seconds(content.periods.back());
  throw py::value_error(text);
}

[[noreturn]] void no_label(const MeasureLabels& labels, const std::string& key) {
  std::string text = "the table has no measure " + key + "; its labels are";
  for (int i = 0; i < n_measures; ++i) text += (i > 0 ? ", " : " ") + labels[i];
  throw py::value_error(text);
}

int by_text(const MeasureLabels& labels, const std::string& key) {
  for (int i = 0; i < n_measures; ++i) {
    if (labels[i] == key) return i;
  }
  const std::string shown = py::repr(py::str(key));
  const std::string column = plot::verification_column(key);
  // These names are settled here: if no label has the same column the call fails, and the key is
  // not tried as a period.
  if (column == "pga" || column == "pgv" || column == "pgd") {
    for (int i = 0; i < n_measures; ++i) {
      if (plot::verification_column(labels[i]) == column) return i;
    }
    no_label(labels, shown);
  }
  if (const std::optional<double> period = plot::label_period(key)) {
    if (const std::optional<int> i = with_period(labels, *period)) return *i;
    no_period(labels, *period, shown);
  }
  no_label(labels, shown);
}

}  // namespace

int measure_index(const MeasureLabels& labels, py::handle key) {
  if (py::isinstance<py::str>(key)) return by_text(labels, key.cast<std::string>());
  const py::module_ numpy = py::module_::import("numpy");
  // numpy's scalar types are tested by name because most of them do not derive from Python's int
  // or float. bool does derive from int, so without its exclusion True would mean a period of 1 s.
  const bool number =
      (py::isinstance<py::float_>(key) || py::isinstance<py::int_>(key) ||
       py::isinstance(key, numpy.attr("integer")) || py::isinstance(key, numpy.attr("floating"))) &&
      !py::isinstance<py::bool_>(key);
  if (!number) {
    throw py::type_error(
        "a measure is named by its label (such as 'SA(1.0s)' or 'PGA') or its "
        "period in seconds, not " +
        given_text(key));
  }
  const double period = key.cast<double>();
  if (const std::optional<int> i = with_period(labels, period)) return *i;
  no_period(labels, period, std::string(py::repr(key)));
}

}  // namespace gmimp::python
