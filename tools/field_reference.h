// An independent reference for the numeric field editors, for the checking tool and the
// unit tests: the C library converts the value (widened to double, which is exact) with
// enough digits, rounding from the exact binary value with ties to even, and the result
// is laid out as the field shows it. Slow; never used by the program itself.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace gmimp::reference {

inline std::string right_justified(const std::string& text, int w) {
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// Infinity and NaN; an empty string for any other value.
inline std::string special(float x, int w) {
  if (std::isnan(x))
    return w < 3 ? std::string(static_cast<std::size_t>(w), '*') : right_justified("NaN", w);
  if (!std::isinf(x)) return {};
  const std::string sign = std::signbit(x) ? "-" : "";
  if (w >= static_cast<int>(sign.size()) + 8) return right_justified(sign + "Infinity", w);
  return right_justified(sign + "Inf", w);  // asterisks when even that does not fit
}

// Ew.d (scale 0), d >= 1.
inline std::string exponent(float x, int w, int d) {
  if (std::string s = special(x, w); !s.empty()) return s;
  std::string digits(static_cast<std::size_t>(d), '0');
  int exponent = 0;
  if (x != 0.0f) {
    // "%.*e" gives D.DDD...e±XX with d significant digits: 0.DDDD × 10^(XX+1).
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*e", d - 1, std::fabs(static_cast<double>(x)));
    const std::string text = buffer;
    const std::size_t e_at = text.find('e');
    digits = text.substr(0, 1) + (d > 1 ? text.substr(2, e_at - 2) : "");
    exponent = std::atoi(text.c_str() + e_at + 1) + 1;
  }
  const bool minus = std::signbit(x) && x != 0.0f;
  const int magnitude = std::abs(exponent);
  if (magnitude > 999) return std::string(static_cast<std::size_t>(w), '*');
  char tail[8];
  if (magnitude <= 99) {
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', magnitude);
  } else {
    std::snprintf(tail, sizeof tail, "%c%03d", exponent < 0 ? '-' : '+', magnitude);
  }
  const std::string needed = std::string(minus ? "-" : "") + "." + digits + tail;
  if (static_cast<int>(needed.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  if (static_cast<int>(needed.size()) < w) {
    return right_justified(std::string(minus ? "-" : "") + "0." + digits + tail, w);
  }
  return needed;
}

// Fw.d, d >= 0.
inline std::string fixed(float x, int w, int d) {
  if (std::string s = special(x, w); !s.empty()) return s;
  const double magnitude = std::fabs(static_cast<double>(x));
  // 10^w or more has w + 1 integer digits: never fits, no need to print it.
  double limit = 1.0;
  for (int i = 0; i < w; ++i) limit *= 10.0;
  if (magnitude >= limit) return std::string(static_cast<std::size_t>(w), '*');

  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", d, magnitude);
  std::string text = buffer;
  std::string integer = text.substr(0, text.find('.'));
  const std::string fraction = d > 0 ? text.substr(text.find('.') + 1) : "";
  if (integer == "0") integer.clear();
  const std::string sign = std::signbit(x) && x != 0.0f ? "-" : "";
  const std::string needed = sign + (integer.empty() && d == 0 ? "0" : integer) + "." + fraction;
  if (static_cast<int>(needed.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  if (integer.empty() && d > 0 && static_cast<int>(needed.size()) < w) {
    return right_justified(sign + "0." + fraction, w);
  }
  return right_justified(needed, w);
}

}  // namespace gmimp::reference
