/*
 * Turns Python arguments into C-ordered numpy arrays: numbers become a float type, and codes
 * become the coefficient lines that they select. A code passes through code_array, which settles
 * how its elements are stored, then through the reader for that storage, which fills a
 * CodeBuilder, and last through the argument's own lookup. The first element the lookup does not
 * know ends the call in refuse_element, which raises a ValueError carrying the element's details.
 */
#include "python/code_arrays.h"

#include <cstring>
#include <string>

#include "model/categorical_terms.h"
#include "python/arguments.h"
#include "textio/endings.h"

namespace gmimp::python {

// The literals here serve only the error text. What matches is decided by the lookup, so a code
// added there must be added here too.
const CodeArgument fault_type_argument{"fault_type", fault_type_line, fault_type_message,
                                       "'TF', 'TS', 'SS', 'NS', 'NF', 'U'"};
const CodeArgument site_class_argument{"site_class", site_class_line, site_class_message,
                                       "'I', 'II', 'III'"};
const CodeArgument event_type_argument{"event_type", event_type_line, event_type_message,
                                       "'M', 'A'"};

namespace {

// Builds a code from bytes, cutting at 50.
class CodeBuilder {
 public:
  // A byte past the end is dropped without an error, so a cut can fall inside a UTF-8 sequence.
  void add(char byte) {
    if (length_ < code_length) code_.chars[length_++] = byte;
  }
  void add(std::string_view bytes) {
    for (const char byte : bytes) add(byte);
  }
  // A code point as UTF-8; U+DC80 to U+DCFF stand for the bytes 0x80 to 0xFF.
  void add_code_point(std::uint32_t c) {
    // Tested first, because the three-byte branch below would take these values too. U+DCE9 gives
    // 0xDCE9 - 0xDC00, the single byte 0xE9.
    if (c >= 0xDC80 && c <= 0xDCFF) {
      add(static_cast<char>(c - 0xDC00));
    } else if (c < 0x80) {
      add(static_cast<char>(c));
    } else if (c < 0x800) {
      // For U+00E9, 0xE9 >> 6 is 3 and gives 0xC3, and the low six bits 0x29 give 0xA9.
      add(static_cast<char>(0xC0 | (c >> 6)));
      add(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      add(static_cast<char>(0xE0 | (c >> 12)));
      add(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      add(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      add(static_cast<char>(0xF0 | (c >> 18)));
      add(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      add(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      add(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  // Lets a reader stop early on a long element, since further bytes would be dropped anyway.
  bool full() const { return length_ == code_length; }
  const Code& code() const { return code_; }

 private:
  Code code_;  // blanks
  std::size_t length_ = 0;
};

std::uint32_t code_point_at(const char* element, std::size_t k) {
  std::uint32_t c = 0;
  // Copied rather than read through a cast pointer, so the element needs no alignment.
  std::memcpy(&c, element + 4 * k, 4);
  return c;
}

// numpy pads fixed-size strings with NULs, which are not part of the text.
Code code_from_ucs4(const char* element, std::size_t itemsize) {
  // Each character takes four bytes: 'II' in an array of three-character strings has itemsize 12,
  // length 3, and the loop below brings that to 2. A NUL before the last character stays in the
  // code.
  std::size_t length = itemsize / 4;
  while (length > 0 && code_point_at(element, length - 1) == 0) --length;
  CodeBuilder builder;
  for (std::size_t k = 0; k < length && !builder.full(); ++k) {
    builder.add_code_point(code_point_at(element, k));
  }
  return builder.code();
}

// The rule for trailing NULs is the same at one byte per character. An element of NULs alone gives
// a code of blanks.
Code code_from_bytes(const char* element, std::size_t itemsize) {
  std::size_t length = itemsize;
  while (length > 0 && element[length - 1] == 0) --length;
  CodeBuilder builder;
  builder.add(std::string_view(element, length));
  return builder.code();
}

Code code_from_object(PyObject* item, const CodeArgument& argument, const std::string& where) {
  CodeBuilder builder;
  if (PyUnicode_Check(item)) {
    py::ssize_t size = 0;
    // The UTF-8 buffer belongs to the str object, so it is copied into the builder while the item
    // is alive.
    if (const char* text = PyUnicode_AsUTF8AndSize(item, &size)) {
      builder.add(std::string_view(text, static_cast<std::size_t>(size)));
      return builder.code();
    }
    PyErr_Clear();  // lone surrogates: the bytes they stand for
    const py::bytes bytes = py::reinterpret_steal<py::bytes>(
        PyUnicode_AsEncodedString(item, "utf-8", "surrogateescape"));
    // Only U+DC80 to U+DCFF have a byte to go back to. Another lone surrogate fails here too, and
    // Python's encoding error goes to the caller.
    if (!bytes) throw py::error_already_set();
    item = bytes.ptr();
    builder.add(std::string_view(PyBytes_AS_STRING(item),
                                 static_cast<std::size_t>(PyBytes_GET_SIZE(item))));
    return builder.code();
  }
  if (PyBytes_Check(item)) {
    builder.add(std::string_view(PyBytes_AS_STRING(item),
                                 static_cast<std::size_t>(PyBytes_GET_SIZE(item))));
    return builder.code();
  }
  throw py::type_error(std::string(argument.name) + where + " must be str or bytes, not " +
                       given_text(item));
}

// The reference is borrowed: the object array owns the item and must outlive its use.
PyObject* object_at(const char* element) {
  PyObject* item = nullptr;
  std::memcpy(&item, element, sizeof(PyObject*));
  return item;
}

// numpy drops trailing NULs from its fixed-size strings, so a str, a bytes or a list of
// them is taken as Python objects, each exactly as it is; an array as it is.
py::array code_array(py::handle value) {
  const py::module_ numpy = py::module_::import("numpy");
  if (py::isinstance<py::array>(value)) return numpy.attr("asarray")(value, py::arg("order") = "C");
  if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr())) {
    // Indexing a 0-d object array with the empty tuple stores the object itself, with no
    // conversion to a fixed-size string.
    py::array single = numpy.attr("empty")(py::tuple(), py::arg("dtype") = "object");
    single[py::tuple()] = value;
    return single;
  }
  return numpy.attr("asarray")(value, py::arg("dtype") = "object", py::arg("order") = "C");
}

[[noreturn]] void unknown_code(const py::array& codes, py::ssize_t e,
                               const CodeArgument& argument) {
  refuse_element(argument.message, argument.name, codes, e,
                 std::string(" is none of ") + argument.literals, argument.literals);
}

}  // namespace

// Converts in two steps. The first asarray shows what kind of data was given; asking for the float
// type at once would let numpy parse text such as '1.5' as a number. Booleans, complex numbers and
// objects are refused by their kind, while an empty list passes, as numpy makes it float64.
py::array number_argument(py::handle value, const char* name, const char* dtype) {
  const py::module_ numpy = py::module_::import("numpy");
  const auto refuse = [&] {
    std::string given = given_text(value);
    if (py::isinstance<py::array>(value)) {
      given = "an array of " + std::string(py::str(value.attr("dtype")));
    }
    return py::type_error(std::string(name) + " must be a number or an array of numbers, not " +
                          given);
  };
  py::array array;
  try {
    array = numpy.attr("asarray")(value);
  } catch (const py::error_already_set& error) {
    // A ragged list, or an object numpy cannot take as an array.
    if (!error.matches(PyExc_ValueError) && !error.matches(PyExc_TypeError)) throw;
    throw refuse();
  }
  const char kind = array.dtype().kind();
  if (kind != 'i' && kind != 'u' && kind != 'f') throw refuse();
  return numpy.attr("asarray")(array, py::arg("dtype") = numpy.attr(dtype), py::arg("order") = "C");
}

std::string index_text(py::ssize_t flat_index, const std::vector<py::ssize_t>& shape) {
  if (shape.empty()) return "";
  std::vector<py::ssize_t> index(shape.size());
  // The last dimension varies fastest, so it is taken off first: flat index 5 in shape (2, 3)
  // gives 5 % 3 = 2, then 5 / 3 = 1, hence "[1, 2]". No dimension may be zero, which holds for the
  // index of an existing element.
  for (std::size_t k = shape.size(); k-- > 0;) {
    index[k] = flat_index % shape[k];
    flat_index /= shape[k];
  }
  std::string text = "[";
  for (std::size_t k = 0; k < index.size(); ++k) {
    if (k > 0) text += ", ";
    text += std::to_string(index[k]);
  }
  return text + "]";
}

void refuse_element(std::string_view program_message, const char* argument, const py::array& values,
                    py::ssize_t flat_index, const std::string& why, const std::string& expected) {
  const std::vector<py::ssize_t> shape(values.shape(), values.shape() + values.ndim());
  // A number as numpy shows its own type (200.00008 for a float32), a code as Python does.
  const bool number =
      values.dtype().kind() != 'U' && values.dtype().kind() != 'S' && values.dtype().kind() != 'O';
  // Indexing through flat keeps numpy's scalar type, while item() gives the plain Python object.
  const py::object value = number ? py::object(values.attr("flat")[py::int_(flat_index)])
                                  : values.attr("item")(flat_index);
  const std::string shown = number ? std::string(py::str(value)) : std::string(py::repr(value));
  const py::object index =
      py::module_::import("numpy").attr("unravel_index")(flat_index, values.attr("shape"));
  py::tuple plain_index(py::len(index));
  for (std::size_t k = 0; k < plain_index.size(); ++k) {
    // unravel_index gives numpy integers; the error carries plain ints.
    plain_index[k] = py::int_(index[py::int_(k)]);
  }
  const std::string text = std::string(program_message) + ": " + argument +
                           index_text(flat_index, shape) + " = " + shown + why;
  // The exception object is made before it is raised, so that the attributes can be set on it.
  py::object error = py::reinterpret_borrow<py::object>(PyExc_ValueError)(text);
  error.attr("argument") = argument;
  error.attr("index") = plain_index;
  error.attr("value") = value;
  error.attr("program_message") = py::str(std::string(program_message));
  error.attr("expected") = expected;
  PyErr_SetObject(PyExc_ValueError, error.ptr());
  throw py::error_already_set();
}

py::array_t<LineNumber> match_codes(py::handle value, const CodeArgument& argument) {
  const py::array array = code_array(value);
  const char kind = array.dtype().kind();
  // An object array passes here whatever it holds; code_from_object checks its elements one by
  // one.
  if (kind != 'U' && kind != 'S' && kind != 'O') {
    const std::string given = py::isinstance<py::array>(value)
                                  ? "an array of " + std::string(py::str(array.dtype()))
                                  : given_text(value);
    throw py::type_error(std::string(argument.name) + " must be str or an array of str, not " +
                         given);
  }
  std::vector<py::ssize_t> shape(array.shape(), array.shape() + array.ndim());
  py::array_t<LineNumber> lines(shape);
  LineNumber* out = lines.mutable_data();
  const py::ssize_t n = array.size();
  const auto itemsize = static_cast<std::size_t>(array.itemsize());
  const char* data = static_cast<const char*>(array.data());

  const char* previous = nullptr;  // runs of equal elements are matched once
  LineNumber previous_line = 0;
  for (py::ssize_t e = 0; e < n; ++e) {
    const char* element = data + static_cast<std::size_t>(e) * itemsize;
    // Objects are left out because their element bytes are pointers, not text. For 'TF', 'TF',
    // 'SS' the lookup runs twice. The pointer stays valid because the array lives to the end of
    // the function.
    if (kind != 'O' && previous != nullptr && std::memcmp(previous, element, itemsize) == 0) {
      out[e] = previous_line;
      continue;
    }
    const Code code = kind == 'U' ? code_from_ucs4(element, itemsize)
                      : kind == 'S'
                          ? code_from_bytes(element, itemsize)
                          : code_from_object(object_at(element), argument, index_text(e, shape));
    const std::optional<CoefficientLine> line = argument.line_of(code);
    // This call does not return, so the line below can read the optional.
    if (!line) unknown_code(array, e, argument);
    out[e] = static_cast<LineNumber>(*line);
    previous = element;
    previous_line = out[e];
  }
  return lines;
}

}  // namespace gmimp::python
