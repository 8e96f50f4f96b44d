// gmimp.verification_table: the model's predictions for a set of scenarios written as
// the two CSV tables that hazard engines check their implementations of a model against
// (<prefix>_MEAN.csv and <prefix>_TOTAL_STDDEV.csv, one row per scenario).
#pragma once

#include <pybind11/pybind11.h>

namespace gmimp::python {

namespace py = pybind11;

// Adds verification_table to the module.
void add_verification_binding(py::module_& module);

}  // namespace gmimp::python
