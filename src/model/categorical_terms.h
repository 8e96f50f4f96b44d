// The categorical terms of ln_median: one coefficient chosen by a 50-character code.
#pragma once

#include "model/coefficient_table.h"
#include "textio/fixed_text.h"

namespace gmimp {

// Each returns the coefficient selected by `code` for intensity measure i, unchanged.
// A code that matches no literal prints its message ("M or A Error", "Site Class
// Error", "Type of fault Error"), pauses and stops the run.
float event_type_term(const CoefficientTable& table, int i, const Code& code);
float site_class_term(const CoefficientTable& table, int i, const Code& code);
float fault_type_term(const CoefficientTable& table, int i, const Code& code);

}  // namespace gmimp
