#include "model/categorical_terms.h"

namespace gmimp {

float event_type_term(const CoefficientTable&, int, const Code&) { return 0.0f; }
float site_class_term(const CoefficientTable&, int, const Code&) { return 0.0f; }
float fault_type_term(const CoefficientTable&, int, const Code&) { return 0.0f; }

}  // namespace gmimp
