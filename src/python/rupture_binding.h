// gmimp.rupture_distances and gmimp.scenario_map: a rupture given by its fault trace, dip
// and depths, the distances of sites from it and the model's values on a map around it,
// computed by the scenario library that the page runs too.
#pragma once

#include <pybind11/pybind11.h>

namespace gmimp::python {

namespace py = pybind11;

// Adds RuptureDistances, rupture_distances, ScenarioMap and scenario_map to the module.
void add_rupture_binding(py::module_& module);

}  // namespace gmimp::python
