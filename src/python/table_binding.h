// gmimp.load_table and gmimp.CoefficientTable: a coefficient table read by the
// program's own loader, with its failures raised as gmimp.FailureError.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "model/coefficient_table.h"

namespace gmimp::python {

namespace py = pybind11;

// A loaded table and the full path it was read from. Never changed after loading, so
// that several threads can predict from it at once.
struct LoadedTable {
  CoefficientTable table;
  std::string full_path;
};

// Raises gmimp.FailureError with the report line of failure `number`.
[[noreturn]] void raise_failure(int number, int unit, const std::string& full_path,
                                const std::string& note = {});

// Adds FailureError, CoefficientTable and load_table to the module.
void add_table_binding(py::module_& module);

}  // namespace gmimp::python
