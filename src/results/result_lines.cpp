#include "results/result_lines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "textio/decimal_conversion.h"
#include "textio/exponent_fields.h"
#include "textio/field_edit.h"

namespace gmimp {
namespace {

using layout::measures_per_block;
constexpr auto label_width = static_cast<std::size_t>(layout::label_width);
constexpr auto value_width = static_cast<std::size_t>(layout::value_width);

// The fast path below reads E15.7 at fixed positions.
static_assert(layout::value_width == 15 && layout::value_digits == 7);

// A field of `width` columns holding the first `width` characters of `text`, left-aligned
// and blank-filled: the A edit of a 50-character, blank-padded code or label.
void put_left_aligned(char* out, std::size_t width, std::string_view text) {
  std::memset(out, ' ', width);
  std::memcpy(out, text.data(), std::min(width, text.size()));
}

void put_labels(char* out, LabelViews labels) {
  for (int block = 0; block < 3; ++block) {
    for (const std::string_view label : labels) {
      put_left_aligned(out, label_width, label);
      out += label_width;
    }
  }
}

void put_code_field(char* out, const layout::LeadingField& field, std::string_view code) {
  put_left_aligned(out + field.offset, static_cast<std::size_t>(field.width), code);
}

// ---- The numbers of fields.

// The seven digits of "0.ddddddd" from the point on: the eight bytes from the point, the
// point taken for a zero, read as one little-endian word and combined in three
// multiplications.
bool seven_digits(const char* point, std::uint32_t& mantissa) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t word;
    std::memcpy(&word, point, 8);
    word = (word & ~std::uint64_t{0xFF}) | std::uint64_t{'0'};
    const std::uint64_t digits = word - 0x3030303030303030u;
    // Every byte a digit: none below '0' (no borrow into the top bit) and none above '9'.
    if (((digits | (digits + 0x7676767676767676u)) & 0x8080808080808080u) != 0) return false;
    std::uint64_t v = digits * 10 + (digits >> 8);
    v = (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
        32;
    mantissa = static_cast<std::uint32_t>(v);
    return true;
  } else {
    mantissa = 0;
    for (int i = 1; i < 8; ++i) {
      const auto d = static_cast<std::uint32_t>(static_cast<unsigned char>(point[i]) - '0');
      if (d >= 10) return false;
      mantissa = mantissa * 10 + d;
    }
    return true;
  }
}

// 10^k for k = 0 to 22: each exactly a binary64 number (5^22 < 2^53).
constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// "  0.ddddddd E±xx" or " -0.dddddddE±xx" with a value m × 10^k, |k| <= 22, read without
// loops: m < 2^24 and 10^|k| are exact binary64 numbers, so one binary64 multiplication
// or division gives q, the exact value rounded once. Rounding q to binary32 then gives
// the binary32 nearest to the exact value (ties to even) unless q lies exactly half-way
// between two binary32 numbers: a half-way point between the exact value and q would be
// a binary64 number nearer to the exact value than q. Such a q, and any other text or
// scale, gives false (value untouched), and the general path reads the field.
bool read_exponent_form(std::string_view f, float& value) {
  if (f.size() != 15 || f[0] != ' ' || (f[1] != ' ' && f[1] != '-') || f[2] != '0' || f[3] != '.' ||
      f[11] != 'E' || (f[12] != '+' && f[12] != '-')) {
    return false;
  }
  const auto e1 = static_cast<unsigned>(static_cast<unsigned char>(f[13]) - '0');
  const auto e2 = static_cast<unsigned>(static_cast<unsigned char>(f[14]) - '0');
  std::uint32_t mantissa = 0;
  if (e1 >= 10 || e2 >= 10 || !seven_digits(f.data() + 3, mantissa)) return false;
  const int exponent = static_cast<int>(e1 * 10 + e2);
  const int k = (f[12] == '-' ? -exponent : exponent) - 7;
  if (k < -22 || k > 22) return false;
  const auto m = static_cast<double>(mantissa);
  const double q = k >= 0 ? m * exact_powers[k] : m / exact_powers[-k];
  // From 10^-22 to 10^29 every binary32 is normal: a half-way point between two of them
  // has its 29 low bits of a binary64 fraction 1 followed by 28 zeros.
  constexpr std::uint64_t low_bits = (std::uint64_t{1} << 29) - 1;
  if ((std::bit_cast<std::uint64_t>(q) & low_bits) == (std::uint64_t{1} << 28)) return false;
  const auto v = static_cast<float>(q);
  value = f[1] == '-' ? -v : v;
  return true;
}

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != word[i]) return false;
  }
  return true;
}

// The decimal that `text` (trimmed, without its sign) spells: digits with an optional
// point, then optionally an exponent: "E" or "D" and an optional sign, or a sign alone,
// and its digits. False when it is not a number.
bool decimal_of(std::string_view text, DecimalNumber& decimal) {
  std::size_t at = 0, digits = 0;
  while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return false;
  decimal.mantissa = text.substr(0, at);
  decimal.exponent = 0;
  if (at == text.size()) return true;
  const char letter = lower(text[at]);
  if (letter == 'e' || letter == 'd') ++at;
  bool exponent_negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    exponent_negative = text[at] == '-';
    ++at;
  } else if (letter != 'e' && letter != 'd') {
    return false;  // neither an exponent letter nor the sign of a letterless exponent
  }
  const std::size_t exponent_start = at;
  std::int64_t exponent = 0;
  for (; at < text.size() && is_digit(text[at]); ++at) {
    if (exponent < std::int64_t{1} << 40) exponent = exponent * 10 + (text[at] - '0');
  }
  if (at == exponent_start || at != text.size()) return false;
  decimal.exponent = exponent_negative ? -exponent : exponent;
  return true;
}

bool read_general_number(std::string_view text, float& value) {
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  constexpr float infinity = std::numeric_limits<float>::infinity();
  if (equals_ignoring_case(text, "infinity") || equals_ignoring_case(text, "inf")) {
    value = negative ? -infinity : infinity;
    return true;
  }
  if (equals_ignoring_case(text, "nan")) {
    value = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  DecimalNumber decimal;
  decimal.negative = negative;
  if (!decimal_of(text, decimal)) return false;
  // The nearest binary32 number; beyond its range an infinity or a zero, with the sign.
  value = nearest_binary32(decimal).value;
  return true;
}

// ---- Lines.

// The field as shown in a message: bytes outside printable ASCII as \xNN.
std::string printable(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    }
  }
  return out;
}

std::string number_problem(std::string_view line, std::size_t offset, std::size_t width,
                           int field) {
  return "field " + std::to_string(field) + " (columns " + std::to_string(offset + 1) + "-" +
         std::to_string(offset + width) + ") \"" + printable(line.substr(offset, width)) +
         "\" is not a number";
}

// The field of `width` columns at `offset` as a number; "" or what is wrong.
std::string take_number(std::string_view line, std::size_t offset, std::size_t width, int field,
                        float& value) {
  if (read_number_field(line.substr(offset, width), value)) return "";
  return number_problem(line, offset, width, field);
}

std::string take_number(std::string_view line, const layout::LeadingField& at, int field,
                        float& value) {
  return take_number(line, at.offset, static_cast<std::size_t>(at.width), field, value);
}

const char* kind_name(ResultKind kind) {
  return kind == ResultKind::grid ? "a distance-grid result file" : "a specific-sites result file";
}

std::string length_problem(ResultKind kind, std::size_t length, std::size_t expected,
                           const char* what, bool cut_off) {
  if (cut_off && length < expected) {
    return "the file is cut short: its last line has " + std::to_string(length) + " of the " +
           std::to_string(expected) + " characters of a " + what + ", and no line end";
  }
  return std::to_string(length) + " characters, but a " + what + " of " + kind_name(kind) +
         " has " + std::to_string(expected);
}

}  // namespace

void put_header(char* line, ResultKind kind, LabelViews labels) {
  if (kind == ResultKind::grid) {
    text_field(line, layout::value_width, layout::grid_distance_heading);
    put_labels(line + layout::grid_first_value, labels);
    return;
  }
  char* out = line;
  for (const layout::Heading& heading : layout::sites_headings) {
    text_field(out, heading.width, heading.text);
    out += heading.width;
  }
  put_labels(out, labels);
}

std::string grid_name_magnitude(float Mw) {
  char field[3];
  fixed_field(field, 3, 1, Mw);
  return std::string(trim_blanks(std::string_view(field, sizeof field)));
}

void put_grid_distance(char* line, float rrup) {
  exponent_field(line, layout::value_width, layout::value_digits, rrup);
}

void put_site_fields(char* line, float mw, std::string_view fault_type, std::string_view site_class,
                     float rrup) {
  using layout::sites_mw;
  using layout::sites_rrup;
  fixed_field(line + sites_mw.offset, sites_mw.width, sites_mw.digits, mw);
  line[layout::sites_gap_offset] = ' ';
  put_code_field(line, layout::sites_fault_type, fault_type);
  put_code_field(line, layout::sites_site_class, site_class);
  fixed_field(line + sites_rrup.offset, sites_rrup.width, sites_rrup.digits, rrup);
}

void put_value_field(char* field, float value) {
  exponent_field(field, layout::value_width, layout::value_digits, value);
}

void put_value_fields(char* field, std::span<const float> values) {
  exponent_15_7_fields(field, values);
}

bool read_number_field(std::string_view field, float& value) {
  if (read_exponent_form(field, value)) return true;
  const std::string_view text = trim_blanks(field);
  if (text.empty()) return false;
  if (text.find_first_not_of('*') == std::string_view::npos) {
    value = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  return read_general_number(text, value);
}

std::string read_header_line(std::string_view line, ResultHeader& header, bool cut_off) {
  if (line.starts_with(layout::grid_header_start)) {
    header.kind = ResultKind::grid;
  } else if (line.starts_with(layout::sites_header_start)) {
    header.kind = ResultKind::sites;
  } else {
    return "not a gmimp result file: the first line is not a result header (it starts "
           "neither with \"" +
           std::string(layout::grid_header_start) + "\" nor with \"" +
           std::string(layout::sites_header_start) + "\")";
  }
  const std::size_t expected = header_length(header.kind);
  if (line.size() != expected) {
    return length_problem(header.kind, line.size(), expected, "header", cut_off);
  }
  const std::size_t first_label =
      header.kind == ResultKind::grid ? layout::grid_first_value : layout::sites_first_label;
  for (int i = 0; i < measures_per_block; ++i) {
    const std::string_view label = line.substr(first_label + label_width * i, label_width);
    for (int block = 1; block < 3; ++block) {
      const std::size_t at = first_label + label_width * (i + block * measures_per_block);
      if (line.substr(at, label_width) != label) {
        return "not a gmimp result header: label " + std::to_string(i + 1) +
               " differs between the three blocks of labels";
      }
    }
    // A byte-order mark at the start of the table's first label is no part of it.
    header.labels[i] =
        std::string(trim_blanks(i == 0 ? layout::without_byte_order_mark(label) : label));
  }
  return "";
}

std::string read_data_line(ResultKind kind, std::string_view line, ResultRecord& r, bool cut_off) {
  r.line = line;
  const std::size_t expected = record_length(kind);
  if (line.size() != expected) {
    return length_problem(kind, line.size(), expected,
                          kind == ResultKind::grid ? "data line" : "site record", cut_off);
  }
  std::string problem;
  int first_value_field = 2;
  if (kind == ResultKind::grid) {
    problem = take_number(line, 0, value_width, 1, r.rrup);
    r.mw = std::numeric_limits<float>::quiet_NaN();
    r.fault_type = r.site_class = {};
  } else {
    problem = take_number(line, layout::sites_mw, 1, r.mw);
    if (problem.empty() && line[layout::sites_gap_offset] != ' ') {
      problem = "column 7, between the magnitude and the fault type, is not blank";
    }
    if (problem.empty()) problem = take_number(line, layout::sites_rrup, 4, r.rrup);
    const auto code = [&](const layout::LeadingField& f) {
      return trim_blanks(line.substr(f.offset, static_cast<std::size_t>(f.width)));
    };
    r.fault_type = code(layout::sites_fault_type);
    r.site_class = code(layout::sites_site_class);
    first_value_field = 5;
  }
  for (int k = 0; k < layout::values_per_record && problem.empty(); ++k) {
    const std::size_t at = value_offset(kind, k);
    if (!read_exponent_form(line.substr(at, value_width), r.values[k])) {
      problem = take_number(line, at, value_width, first_value_field + k, r.values[k]);
    }
  }
  return problem;
}

std::string_view rrup_text(ResultKind kind, std::string_view line) {
  const layout::LeadingField& f = layout::sites_rrup;
  return trim_blanks(kind == ResultKind::grid
                         ? line.substr(0, value_width)
                         : line.substr(f.offset, static_cast<std::size_t>(f.width)));
}

std::string_view value_text(ResultKind kind, std::string_view line, int value_index) {
  return trim_blanks(line.substr(value_offset(kind, value_index), value_width));
}

std::string_view sites_mw_text(std::string_view line) {
  const layout::LeadingField& f = layout::sites_mw;
  return trim_blanks(line.substr(f.offset, static_cast<std::size_t>(f.width)));
}

}  // namespace gmimp
