// gmimp.verification_table: the model's predictions for a set of scenarios written as
// the two CSV tables that hazard engines check their implementations of a model against
// (<prefix>_MEAN.csv and <prefix>_TOTAL_STDDEV.csv, one row per scenario).
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace gmimp::python {

namespace py = pybind11;

// The column of a measure: "pga" for labels that begin with PGA, "pgv" and "pgd" for PGV
// and PGD, the period in seconds as a bare number ("0.04", "1.0") for a spectral label,
// else the label in lower case.
std::string measure_column(std::string_view label);

// Adds verification_table to the module.
void add_verification_binding(py::module_& module);

}  // namespace gmimp::python
