#include "model/float_environment.h"

namespace gmimp {

void enable_flush_to_zero() {}

}  // namespace gmimp
