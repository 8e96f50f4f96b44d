// gmimp.read_results and gmimp.ResultFile: a result file's numbers as numpy arrays, and
// as the same tidy table that gmimp-plot writes as CSV.
#pragma once

#include <pybind11/pybind11.h>

namespace gmimp::python {

namespace py = pybind11;

// Adds ResultFile and read_results to the module.
void add_results_binding(py::module_& module);

}  // namespace gmimp::python
