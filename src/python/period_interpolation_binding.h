// gmimp.spectrum: the model's spectral values at any periods within the table's
// spectral periods, each between the two neighbouring tabulated periods: ln_median
// linear in ln(period), sigma linear in ln(period), in binary32.
#pragma once

#include <pybind11/pybind11.h>

#include "results/result_lines.h"

namespace gmimp::python {

namespace py = pybind11;

struct LoadedTable;

// The labels of a loaded table, trailing blanks removed.
MeasureLabels table_labels(const LoadedTable& table);

// Adds Spectrum and spectrum to the module.
void add_spectrum_binding(py::module_& module);

}  // namespace gmimp::python
