// gmimp.predict and gmimp.distance_grid: numpy arrays in, the program's own prediction
// and grid over them in one C++ loop without the interpreter lock, float32 arrays out.
#pragma once

#include <pybind11/pybind11.h>

namespace gmimp::python {

namespace py = pybind11;

// Adds Prediction, predict and distance_grid to the module.
void add_predict_binding(py::module_& module);

}  // namespace gmimp::python
