// The loop behind gmimp.predict: every element of broadcast input arrays through the
// program's own prediction (prepare_scenario, line_predictions, line_values), with
// no Python in it, so that it runs without the interpreter lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/coefficient_table.h"

namespace gmimp::python {

// An input seen through the broadcast shape: the element at index (i0, ..., id-1) is
// at data + sum(i_k * strides[k]) bytes; a stride of 0 repeats an element.
template <class T>
struct BroadcastInput {
  const char* data = nullptr;
  std::vector<std::ptrdiff_t> strides;
};

// A code argument after matching: each element holds the number of the coefficient line
// its code selects (categorical_terms.h).
using LineNumber = std::int8_t;

struct PredictionInputs {
  std::vector<std::size_t> shape;  // the broadcast shape
  BroadcastInput<float> Mw;
  BroadcastInput<float> Rrup;
  BroadcastInput<LineNumber> fault_type;
  BroadcastInput<LineNumber> site_class;
  BroadcastInput<LineNumber> event_type;
};

// Five C-ordered arrays of shape + (23,); element e's measure i is at [e * 23 + i - 1].
struct PredictionOutputs {
  float* median;
  float* median_minus_sigma;
  float* median_plus_sigma;
  float* ln_median;
  float* sigma;
};

// Fills the outputs for every element of the broadcast shape, in C order. Elements of
// the same scenario (magnitude bits and three lines) share one prepare_scenario while
// they come one after the other, and recently seen scenarios are kept for reuse.
// Runs in the calling thread's floating-point environment.
// REQUIRES: table.K >= coefficient_lines_used; every line of the inputs matched its code.
void predict_elements(const CoefficientTable& table, const PredictionInputs& inputs,
                      const PredictionOutputs& outputs);

}  // namespace gmimp::python
