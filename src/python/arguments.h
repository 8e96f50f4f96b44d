// The arguments of the module's functions, bound to their parameters by the module
// itself, so that a call the function cannot take says in one line what is wrong in the
// caller's terms (which argument, what was given, what is expected) instead of a dump of
// C++ signatures:
//
//   predict() needs rrup=... (the rupture distance in km: a number or an array of numbers)
//   predict() needs a gmimp.CoefficientTable as table, not str 'input/table.txt'; ...
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "textio/outcome.h"

namespace gmimp::python {

namespace py = pybind11;

struct LoadedTable;

// One parameter: its name, what it takes (for the message when it is missing), and for
// an optional one the text of its default ("False", "None"; null: required).
struct Parameter {
  const char* name;
  const char* expected;
  const char* default_text = nullptr;
  bool keyword_only = false;
};

struct Signature {
  const char* function;  // "predict", "quantile"
  std::vector<Parameter> parameters;
  bool method = false;  // called on an object, which is not among the parameters
};

// The arguments in the order of the parameters: one object each; for an optional
// parameter that was not given, None where its default is None, else null. TypeError,
// in one line, for a missing required argument, a keyword the function does not have, an
// argument given twice, or more arguments by position than the function takes.
std::vector<py::object> bind_arguments(const Signature& signature, const py::args& args,
                                       const py::kwargs& kwargs);

// The first lines of a docstring that make inspect.signature and help() show the
// parameters: "predict(table, mw, ..., *, allow_outside_range=False)\n--\n\n", and
// "quantile(self, q)\n--\n\n" for a method.
std::string text_signature(const Signature& signature);

// What was given, for a message: its type and a short repr ("str 'II'", "int 5",
// "list [1, 2, 3]"), the repr cut after 60 characters.
std::string given_text(py::handle value);

// The table argument of `function`: TypeError naming what was given otherwise, and for a
// path the call that loads it.
std::shared_ptr<LoadedTable> table_argument(py::handle value, const char* function);

// A yes/no argument: True or False (also numpy's), or the integers 0 and 1; TypeError
// naming the argument and what was given otherwise. `absent` when not given.
bool flag_argument(py::handle value, const char* name, bool absent);

// One number as a double (an int, a float or a numpy number); TypeError naming the
// argument and what was given otherwise.
double number_value(py::handle value, const char* name);

// A whole number (an int or a numpy integer, not a bool) as a long long, clamped to that
// type's range beyond it; TypeError naming the argument and what was given otherwise.
long long integer_argument(py::handle value, const char* name);

// The grid's number of distances as the program's No.dis1, checked with the distances as
// the program checks them. A number beyond the int32 range, which a control file cannot
// hold, is refused with the No.dis1 message like one below 2.
Outcome check_grid_arguments(float Rrup_min, float Rrup_max, long long n, std::int32_t& No_dis1);

// A file path: str, bytes or os.PathLike, as the file system's bytes; TypeError naming
// the argument and what was given otherwise.
std::string path_argument(py::handle value, const char* function, const char* name);

}  // namespace gmimp::python
