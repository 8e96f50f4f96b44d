// Finding a measure of a coefficient table by what a user calls it, with the matching of
// gmimp.spectrum: CoefficientTable.index_of and the labels of a Prediction.
#pragma once

#include <pybind11/pybind11.h>

#include "results/result_lines.h"

namespace gmimp::python {

namespace py = pybind11;

// The index (0 to 22) of the measure that `key` names among `labels`:
// - a label of the table, as it stands ("SA(1.0s)");
// - "PGA", "PGV" (any case; also any text that begins with them): the first label that
//   begins with the same letters;
// - a text that carries a period ("SA(1s)", "T1.0", "1.0") or a number of seconds: the
//   spectral label with that period (read from the labels as spectrum reads them).
// ValueError when no measure matches, naming the key and what the table holds;
// TypeError for a key that is neither a str nor a number.
int measure_index(const MeasureLabels& labels, py::handle key);

}  // namespace gmimp::python
