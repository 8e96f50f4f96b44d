/*
 * Reads a site class as a Roman numeral and compares by value, numerals before other codes.
 */
#include "plot/site_class_order.h"

namespace gmimp::plot {

int site_class_rank(std::string_view code) {
  if (code.empty()) return 0;
  int total = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto value = [](char c) {
      switch (c) {
        case 'I':
        case 'i':
          return 1;
        case 'V':
        case 'v':
          return 5;
        case 'X':
        case 'x':
          return 10;
        default:
          return 0;
      }
    };
    const int v = value(code[i]);
    if (v == 0) return 0;
    const int next = i + 1 < code.size() ? value(code[i + 1]) : 0;
    // A digit before a larger one is subtracted: IX gives -1 + 10 = 9.
    total += next > v ? -v : v;
  }
  return total > 0 ? total : 0;
}

bool site_class_before(std::string_view a, std::string_view b) {
  const int ra = site_class_rank(a), rb = site_class_rank(b);
  if (ra != 0 && rb != 0 && ra != rb) return ra < rb;
  if ((ra != 0) != (rb != 0)) return ra != 0;
  // Reached by two non-numerals or equal values, so "IV" and "iv" still have a fixed order.
  return a < b;
}

}  // namespace gmimp::plot
