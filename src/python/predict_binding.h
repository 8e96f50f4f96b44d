// gmimp.predict and gmimp.distance_grid: numpy arrays in, the program's own prediction
// and grid over them in one C++ loop without the interpreter lock, float32 arrays out.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <vector>

#include "python/arguments.h"

namespace gmimp::python {

namespace py = pybind11;

struct LoadedTable;

// gmimp.predict itself: a gmimp.Prediction of five float32 arrays of shape
// broadcast_shape + (23,), C-ordered, which carries the table's labels.
py::object predict_table(const std::shared_ptr<LoadedTable>& table, py::handle Mw, py::handle Rrup,
                         py::handle site_class, py::handle fault_type, py::handle event_type,
                         bool allow_outside_range);

// The parameters mw, rrup, site_class, fault_type and event_type of predict, and
// allow_outside_range, for the functions that take a scenario as predict does.
std::vector<Parameter> scenario_parameters(bool keyword_only);

// Adds Prediction, predict and distance_grid to the module.
void add_predict_binding(py::module_& module);

}  // namespace gmimp::python
