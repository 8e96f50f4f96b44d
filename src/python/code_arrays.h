// Arguments of gmimp.predict and of a prediction's methods. Numbers: a number or an array
// of numbers in a numpy array of the wanted type. Codes: a str (or bytes), or an array of them, turned into an
// array of the coefficient lines their codes select, matched by the program's own
// lookups (model/categorical_terms.h). A str is its UTF-8 bytes (lone surrogates from
// undecodable bytes are those bytes again), padded with blanks to 50 bytes or cut to
// 50 as the reader cuts a longer text.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <optional>
#include <string_view>

#include "model/coefficient_roles.h"
#include "python/prediction_loop.h"
#include "textio/fixed_text.h"

namespace gmimp::python {

namespace py = pybind11;

// `value` as a C-ordered array of `dtype` ("float32", "float64"), each number converted
// as numpy converts it (to the nearest, ties to even); TypeError for what is not numbers.
py::array number_argument(py::handle value, const char* name, const char* dtype);

// One of the three code arguments: its name, its lookup, the program's message for a
// code it does not know, and the literals it knows, for the error message.
struct CodeArgument {
  const char* name;
  std::optional<CoefficientLine> (*line_of)(const Code&);
  std::string_view message;
  const char* literals;
};

extern const CodeArgument fault_type_argument;
extern const CodeArgument site_class_argument;
extern const CodeArgument event_type_argument;

// `value` as an array of its shape holding each element's line number. Raises TypeError for a value that is not str or bytes or
// an array of them, and ValueError for the first element (in C order) whose code
// matches none of the literals: the program's message, the argument and index, the code.
py::array_t<LineNumber> match_codes(py::handle value, const CodeArgument& argument);

// "[2, 0]" for an element's flat index in an array of `shape`; "" for a 0-d array.
std::string index_text(py::ssize_t flat_index, const std::vector<py::ssize_t>& shape);

// Raises the ValueError of an element the model refuses: the text is `program_message`,
// ": ", the argument, the element's index and its value, then `why`. The error carries
// them for a caller that names the element in its own terms: argument (str), index (a
// tuple, () for a 0-d array), value (the element), program_message (str) and expected
// (str, what the argument allows).
[[noreturn]] void refuse_element(std::string_view program_message, const char* argument,
                                 const py::array& values, py::ssize_t flat_index,
                                 const std::string& why, const std::string& expected);

}  // namespace gmimp::python
