// gmimp.write_control: a control file for the console program written from values, by the
// scenario library's writer, so that a script goes from computed distances to a run.
#pragma once

#include <pybind11/pybind11.h>

namespace gmimp::python {

namespace py = pybind11;

// Adds write_control to the module.
void add_control_binding(py::module_& module);

}  // namespace gmimp::python
