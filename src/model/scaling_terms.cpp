#include "model/scaling_terms.h"

namespace gmimp {

float magnitude_term(const CoefficientTable&, int, float) { return 0.0f; }
float distance_term(const CoefficientTable&, int, float, float) { return 0.0f; }

}  // namespace gmimp
