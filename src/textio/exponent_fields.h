// E15.7, the field of every result value, for many values at once: the bytes of
// exponent_field (field_edit.h) for each value, one field after the other. The fields
// are made in vector registers where the build holds a form for the processor (SSE2 and
// AVX2 on x86-64, SIMD128 in WebAssembly; exponent_lanes.h), else by the scalar editor;
// the form is chosen once, at the first call (processor/forms.h). Every form gives the
// same bytes, as the exhaustive check compares over all 2^32 values in every place of a
// row.
#pragma once

#include <span>

#include "processor/forms.h"

namespace gmimp {

// Writes the E15.7 fields of values[0], values[1], ... from `out` on, 15 bytes each:
// exactly the bytes of exponent_field(out + 15 i, 15, 7, values[i]) for every i, and no
// byte outside them. Like the elementary functions, it needs the default rounding mode
// (to nearest); flush-to-zero and denormals-are-zero do not change its bytes.
void exponent_15_7_fields(char* out, std::span<const float> values);

// One form of exponent_15_7_fields.
using RowEditor = void (*)(char* out, std::span<const float> values);
using RowForm = processor::Form<RowEditor>;

// Every form of this build: "scalar" (the one-field editor, field after field) first,
// the fastest last. A form is run only where
// processor::runs(processor::this_processor(), form.needs).
std::span<const RowForm> exponent_15_7_forms();

// The list as the choice and the reports see it: GMIMP_FORMS names it "rows".
processor::OperationForms exponent_15_7_operation();

// The form exponent_15_7_fields uses, chosen at the first call.
const RowForm& chosen_exponent_15_7_form();

}  // namespace gmimp
