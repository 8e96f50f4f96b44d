// The order in which site classes are listed: Roman numerals by value (I, II, III, IV...),
// then any other code in byte order.
#pragma once

#include <string_view>

namespace gmimp::plot {

// True when site class `a` is listed before `b`.
bool site_class_before(std::string_view a, std::string_view b);

}  // namespace gmimp::plot
