/*
 * Matches the arguments of a Python call to a Signature and turns Python values into C++ ones,
 * with a TypeError that names the argument when one does not fit. bind_arguments returns one
 * object per parameter, in the signature's order, and leaves some omitted ones empty; the
 * converters work on single values, and text_signature renders the same Signature for Python's
 * inspect. Nothing is kept between calls.
 */
#include "python/arguments.h"

#include <algorithm>
#include <limits>

#include "model/application_range.h"
#include "python/table_binding.h"
#include "textio/endings.h"

namespace gmimp::python {
namespace {

std::string names_of(const Signature& signature) {
  std::string names;
  for (const Parameter& p : signature.parameters) {
    if (!names.empty()) names += ", ";
    names += p.name;
  }
  return names;
}

// bind_arguments fills the first slots by position up to this count, so keyword-only parameters
// must come last in the signature.
std::size_t positional_count(const Signature& signature) {
  return static_cast<std::size_t>(
      std::count_if(signature.parameters.begin(), signature.parameters.end(),
                    [](const Parameter& p) { return !p.keyword_only; }));
}

[[noreturn]] void refuse(const Signature& signature, const std::string& what) {
  throw py::type_error(std::string(signature.function) + "() " + what);
}

// "rrup=... (the rupture distance in km: ...)" for one argument, "rrup=..., site_class=...
// and event_type=..." for several.
std::string missing_text(const Signature& signature, const std::vector<py::object>& bound) {
  std::vector<const Parameter*> missing;
  for (std::size_t k = 0; k < bound.size(); ++k) {
    const Parameter& p = signature.parameters[k];
    // A parameter without a default text is a required one.
    if (!bound[k] && p.default_text == nullptr) missing.push_back(&p);
  }
  std::string text;
  for (std::size_t k = 0; k < missing.size(); ++k) {
    if (k > 0) text += k + 1 == missing.size() ? " and " : ", ";
    text += std::string(missing[k]->name) + "=\u2026";
    if (missing.size() == 1) text += std::string(" (") + missing[k]->expected + ")";
  }
  return text;
}

}  // namespace

std::vector<py::object> bind_arguments(const Signature& signature, const py::args& args,
                                       const py::kwargs& kwargs) {
  const std::vector<Parameter>& parameters = signature.parameters;
  std::vector<py::object> bound(parameters.size());
  const std::size_t by_position = positional_count(signature);
  // Checked before the slots are filled, since more arguments than parameters would write past the
  // end of bound.
  if (args.size() > by_position) {
    std::string what = "takes " + std::to_string(by_position) + " argument" +
                       (by_position == 1 ? "" : "s") + " by position";
    if (by_position < parameters.size()) {
      what += " (then " + std::string(parameters[by_position].name) + "=\u2026 by name)";
    }
    refuse(signature, what + ", not " + std::to_string(args.size()));
  }
  for (std::size_t k = 0; k < args.size(); ++k)
    bound[k] = py::reinterpret_borrow<py::object>(args[k]);
  for (const auto& [key, value] : kwargs) {
    const std::string name = py::str(key);
    const auto at = std::find_if(parameters.begin(), parameters.end(),
                                 [&](const Parameter& p) { return name == p.name; });
    if (at == parameters.end()) {
      refuse(signature,
             "has no argument " + name + "=\u2026; its arguments are " + names_of(signature));
    }
    py::object& slot = bound[static_cast<std::size_t>(at - parameters.begin())];
    // An object already here came by position, because keyword names are unique within a call. A
    // None passed by the caller is an object too and counts as given.
    if (slot) {
      std::string twice = "got " + name;
      twice += " twice, by position and as " + name + "=\u2026";
      refuse(signature, twice);
    }
    slot = py::reinterpret_borrow<py::object>(value);
  }
  // Has to follow both passes, when each slot that the call can fill is filled.
  if (const std::string missing = missing_text(signature, bound); !missing.empty()) {
    refuse(signature, "needs " + missing);
  }
  // Just the default "None" is filled in. Another omitted optional argument stays an empty object,
  // so that the caller can tell it from a given value and apply the default itself, as
  // flag_argument does with absent.
  for (std::size_t k = 0; k < bound.size(); ++k) {
    const char* default_text = parameters[k].default_text;
    if (!bound[k] && default_text != nullptr && std::string_view(default_text) == "None")
      bound[k] = py::none();
  }
  return bound;
}

std::string text_signature(const Signature& signature) {
  // No "$self": the module's functions are bound to a capsule, which inspect would then
  // take for the object a method's first parameter stands for.
  std::string text = std::string(signature.function) + (signature.method ? "(self, " : "(");
  bool starred = false;
  for (std::size_t k = 0; k < signature.parameters.size(); ++k) {
    const Parameter& p = signature.parameters[k];
    if (k > 0) text += ", ";
    // The star goes once, before the first keyword-only parameter: "f(a, *, b=None)".
    if (p.keyword_only && !starred) {
      text += "*, ";
      starred = true;
    }
    text += p.name;
    if (p.default_text != nullptr) text += std::string("=") + p.default_text;
  }
  // A method without parameters has the text "name(self, " at this point; dropping two characters
  // leaves "name(self" for the closing bracket.
  if (text.ends_with("(self, ")) text.resize(text.size() - 2);
  // CPython takes a docstring's start as the signature when it ends with this "--" line and a
  // blank line.
  return text + ")\n--\n\n";
}

std::string given_text(py::handle value) {
  std::string shown = py::repr(value);
  if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
  const std::string type = py::str(py::type::handle_of(value).attr("__name__"));
  return type + " " + shown;
}

std::shared_ptr<LoadedTable> table_argument(py::handle value, const char* function) {
  if (py::isinstance<LoadedTable>(value)) return value.cast<std::shared_ptr<LoadedTable>>();
  std::string text = std::string(function) + "() needs a gmimp.CoefficientTable as table, not " +
                     given_text(value);
  const py::object os = py::module_::import("os");
  // For something that looks like a path, the message adds the load_table call that would read it.
  if (py::isinstance(value, py::make_tuple(py::str().get_type(), py::bytes().get_type(),
                                           os.attr("PathLike")))) {
    text += "; gmimp.load_table(" + std::string(py::repr(value)) + ") reads it";
  }
  throw py::type_error(text);
}

bool flag_argument(py::handle value, const char* name, bool absent) {
  if (!value) return absent;
  // True and False are single objects in Python, so comparing pointers is enough.
  if (value.ptr() == Py_True) return true;
  if (value.ptr() == Py_False) return false;
  const py::object numpy_bool = py::module_::import("numpy").attr("bool_");
  if (py::isinstance(value, numpy_bool)) return value.cast<bool>();
  // Plain integers 0 and 1 pass as flags. One too large for a long leaves an OverflowError
  // pending, which is cleared so that the TypeError below takes its place.
  if (PyLong_CheckExact(value.ptr())) {
    const long flag = PyLong_AsLong(value.ptr());
    if (flag == 0 || flag == 1) return flag == 1;
    PyErr_Clear();
  }
  throw py::type_error(std::string(name) + " must be True or False, not " + given_text(value));
}

double number_value(py::handle value, const char* name) {
  // Text is turned away before any conversion, even a str subclass that has a __float__ of its
  // own.
  if (!PyUnicode_Check(value.ptr()) && !PyBytes_Check(value.ptr())) {
    const double number = PyFloat_AsDouble(value.ptr());
    // -1.0 is both a valid number and the sign of an error, so the pending exception decides.
    if (!(number == -1.0 && PyErr_Occurred())) return number;
    PyErr_Clear();
  }
  throw py::type_error(std::string(name) + " must be a number, not " + given_text(value));
}

std::string path_argument(py::handle value, const char* function, const char* name) {
  const py::object os = py::module_::import("os");
  if (!py::isinstance(value, py::make_tuple(py::str().get_type(), py::bytes().get_type(),
                                            os.attr("PathLike")))) {
    throw py::type_error(std::string(function) + "(): " + name +
                         " must be a path (str, bytes or os.PathLike), not " + given_text(value));
  }
  // fsencode gives the bytes the file system uses and leaves bytes as they are, so a name that is
  // not valid UTF-8 keeps its bytes.
  return std::string(py::bytes(os.attr("fsencode")(value)));
}

long long integer_argument(py::handle value, const char* name) {
  // bool is a subclass of int and would pass PyNumber_Index, so it is refused first.
  // PyNumber_Index takes integer types such as NumPy's, and refuses floats, even 3.0.
  if (!py::isinstance<py::bool_>(value)) {
    if (PyObject* index = PyNumber_Index(value.ptr())) {
      int overflow = 0;
      const long long n = PyLong_AsLongLongAndOverflow(index, &overflow);
      Py_DECREF(index);
      // An integer beyond long long is brought to the nearer end rather than refused here: 10**30
      // becomes the largest value. This test precedes the one for -1, which is also returned on
      // overflow, without an exception.
      if (overflow != 0) {
        return overflow > 0 ? std::numeric_limits<long long>::max()
                            : std::numeric_limits<long long>::min();
      }
      if (!(n == -1 && PyErr_Occurred())) return n;
    }
    PyErr_Clear();
  }
  throw py::type_error(std::string(name) + " must be an integer, not " + given_text(value));
}

Outcome check_grid_arguments(float Rrup_min, float Rrup_max, long long n, std::int32_t& No_dis1) {
  // A plain cast could wrap into a valid count: 4294967297 would become 1. Clamping gives
  // 2147483647 instead.
  No_dis1 = static_cast<std::int32_t>(std::clamp<long long>(
      n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  Outcome checked = check_grid(Rrup_min, Rrup_max, No_dis1);
  // check_grid saw the clamped number, so a count it accepted is still refused if clamping changed
  // it. Coming second, this leaves check_grid's own findings to be reported first.
  if (checked.goes_on() && No_dis1 != n) return Outcome::stop(No_dis1_message);
  return checked;
}

}  // namespace gmimp::python
