/*
 * Joins the program's list of operations, the forms request and the processor at hand, so that the
 * refusal and the version report are both worked out from the same three inputs.
 */
#include "run/program_forms.h"

#include "numeric/array_forms.h"
#include "platform/platform.h"
#include "processor/instruction_sets.h"
#include "textio/exponent_fields.h"

namespace gmimp {

std::vector<processor::OperationForms> program_operations() {
  // An operation left out of this list would be neither checked against the request nor shown in
  // the report.
  return {elementary::array_operation(), exponent_15_7_operation()};
}

std::string program_forms_refusal() {
  return processor::forms_refusal(program_operations(), processor::forms_request(),
                                  processor::this_processor());
}

bool refuse_unmet_forms_request(std::string_view program) {
  const std::string refusal = program_forms_refusal();
  if (refusal.empty()) return false;
  platform::write_standard_error(std::string(program) + ": " + refusal + "\n");
  return true;
}

std::string program_forms_report() {
  return processor::forms_report(program_operations(), processor::forms_request(),
                                 processor::this_processor());
}

}  // namespace gmimp
