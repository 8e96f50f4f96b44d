// The operations of the program that have several forms (the exp and ln arrays, the E15.7
// rows), for the front ends: gmimp, the Python module, the checking tools and the
// benchmarks each refuse a GMIMP_FORMS that cannot be met before they compute anything,
// and gmimp --version reports the forms in use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "processor/forms.h"

namespace gmimp {

// Every operation with forms, as processor/forms.h sees them.
std::vector<processor::OperationForms> program_operations();

// Why GMIMP_FORMS cannot be met on this processor, in one line without an ending, or ""
// when it can (or is not set).
std::string program_forms_refusal();

// Where GMIMP_FORMS cannot be met, writes "<program>: <why>" on standard error and
// returns true; the caller then ends with exit status 2 before computing anything.
bool refuse_unmet_forms_request(std::string_view program);

// The lines of --version on the forms: for each operation the form in use, the forms this
// processor runs and those it does not.
std::string program_forms_report();

}  // namespace gmimp
