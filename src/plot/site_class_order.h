// The order in which site classes are listed: Roman numerals by value (I, II, III, IV...),
// then any other code in byte order.
#pragma once

#include <string_view>

namespace gmimp::plot {

// The value of a site class written as a Roman numeral of I, V and X (IV = 4); 0 for
// any other code.
int site_class_rank(std::string_view code);

// True when site class `a` is listed before `b`.
bool site_class_before(std::string_view a, std::string_view b);

}  // namespace gmimp::plot
