#include "plot/svg_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace gmimp::plot {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at the start of `text`, 0 if it is not one.
std::size_t utf8_sequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned min = 0;
  unsigned code = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code == 0xFFFE || code == 0xFFFF) return 0;  // not characters in XML
  return length;
}

}  // namespace

void append_xml_text(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const char c = text[0];
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
          out += replacement;
          break;
        }
        const std::size_t length = utf8_sequence(text);
        if (length == 0) {
          out += replacement;
          break;
        }
        out.append(text.substr(0, length));
        text.remove_prefix(length);
        continue;
      }
    }
    text.remove_prefix(1);
  }
}

std::string xml_text(std::string_view text) {
  std::string out;
  append_xml_text(out, text);
  return out;
}

namespace {

// `value` with `decimals` places into `buffer` as std::to_chars(fixed) writes it (the
// exact value rounded to nearest, ties to even), for 1 <= |value| < 2^31 / 10^decimals
// and decimals <= 4, by integers: a figure holds tens of thousands of coordinates, and
// the general conversion costs much more (above all in WebAssembly). Returns the end,
// or nullptr for any other value.
char* fixed_by_integers(char* buffer, double value, int decimals) {
  static constexpr double scales[] = {1, 10, 100, 1000, 10000};
  const double magnitude = std::fabs(value);
  if (decimals < 0 || decimals > 4 || !(magnitude >= 1) ||
      !(magnitude < 2147483648.0 / scales[decimals])) {
    return nullptr;
  }
  const double scale = scales[decimals];
  double rounded = std::nearbyint(magnitude * scale);
  // magnitude·scale − rounded, exactly: a multiple of the value's last bit (2^-52 at
  // least, from |value| >= 1) below 1 in magnitude, which binary64 holds.
  const double rest = std::fma(magnitude, scale, -rounded);
  if (rest > 0.5 || (rest == 0.5 && std::fmod(rounded, 2) != 0)) rounded += 1;
  if (rest < -0.5 || (rest == -0.5 && std::fmod(rounded, 2) != 0)) rounded -= 1;
  auto digits = static_cast<std::uint64_t>(rounded);
  char reversed[24];
  int n = 0;
  for (int k = 0; k < decimals; ++k, digits /= 10)
    reversed[n++] = static_cast<char>('0' + digits % 10);
  if (decimals > 0) reversed[n++] = '.';
  do {
    reversed[n++] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  char* out = buffer;
  if (value < 0) *out++ = '-';
  while (n > 0) *out++ = reversed[--n];
  return out;
}

}  // namespace

void append_number(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  char buffer[400];  // the largest binary64 value has 309 digits before the point
  char* end = fixed_by_integers(buffer, value, decimals);
  if (end == nullptr) {
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
              .ptr;
  }
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  if (text.find('.') != std::string_view::npos) {
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
  }
  if (text == "-0") text = "0";
  out.append(text);
}

std::string number_text(double value, int decimals) {
  std::string out;
  append_number(out, value, decimals);
  return out;
}

namespace {

// `value` by std::to_chars in `format` with `precision`; NaN and the infinities as words.
std::string number_text(double value, std::chars_format format, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string fixed_text(double value, int decimals) {
  return number_text(value, std::chars_format::fixed, decimals);
}

std::string short_number(double value, int digits) {
  return number_text(value, std::chars_format::general, digits);
}

std::string grouped_count(long long count) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  for (std::size_t at = digits.size(); at > 3;) {
    at -= 3;
    digits.insert(at, 1, ',');
  }
  return (count < 0 ? "-" : "") + digits;
}

std::string file_name_piece(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
    if (keep && c != '_') {
      out += c;
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  // A piece of dots only would name "." or ".." in a path.
  if (out.find_first_not_of('.') == std::string::npos) out = "_" + out;
  return out;
}

void append_attribute(std::string& out, std::string_view name, double value, int decimals) {
  out += ' ';
  out += name;
  out += "=\"";
  append_number(out, value, decimals);
  out += '"';
}

}  // namespace gmimp::plot
