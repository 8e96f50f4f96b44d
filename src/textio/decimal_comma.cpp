#include "textio/decimal_comma.h"

#include <algorithm>
#include <cstring>

#include "textio/value_bytes.h"

namespace gmimp {
namespace {

// The length of the quoted text at the start of `rest`, its quotes included (to the end
// of the record when it is not closed there).
std::size_t quoted_length(std::string_view rest) {
  const char quote = rest.front();
  std::size_t i = 1;
  while (i < rest.size()) {
    if (rest[i] != quote) {
      ++i;
    } else if (i + 1 < rest.size() && rest[i + 1] == quote) {
      i += 2;  // a doubled quote stands for one inside the text
    } else {
      return i + 1;
    }
  }
  return rest.size();
}

// The number of values a token stands for: r for `r*c` and `r*`, else 1.
std::size_t token_values(std::string_view token) {
  const std::size_t star = token.find('*');
  if (star == 0 || star == std::string_view::npos) return 1;
  std::size_t repeats = 0;
  for (std::size_t i = 0; i < star; ++i) {
    if (!is_digit(token[i])) return 1;
    repeats = std::min<std::size_t>(repeats * 10 + std::size_t(token[i] - '0'), 1u << 20);
  }
  return repeats;
}

// The line of bytes that holds position `at`: [start, end) without its LF.
std::string_view line_around(std::string_view bytes, std::size_t at, std::size_t& start) {
  const std::size_t previous = bytes.rfind('\n', at);
  start = previous == std::string_view::npos ? 0 : previous + 1;
  const std::size_t next = bytes.find('\n', at);
  return bytes.substr(start, (next == std::string_view::npos ? bytes.size() : next) - start);
}

}  // namespace

std::size_t count_values(std::string_view record) {
  std::size_t values = 0;
  bool after_value = false;
  std::size_t i = 0;
  while (i < record.size()) {
    const char c = record[i];
    if (is_blank(c)) {
      ++i;
    } else if (c == ',') {
      if (!after_value) ++values;  // a null value
      after_value = false;
      ++i;
    } else if (c == '/') {
      break;
    } else {
      std::size_t length = 0;
      if (is_quote(c)) {
        length = quoted_length(record.substr(i));
        ++values;
      } else {
        while (i + length < record.size() && !ends_value(record[i + length])) ++length;
        values += token_values(record.substr(i, length));
      }
      after_value = true;
      i += length;
    }
  }
  return values;
}

std::string_view decimal_comma_number(std::string_view record, std::size_t values) {
  for (std::size_t comma = record.find(','); comma != std::string_view::npos;
       comma = record.find(',', comma + 1)) {
    if (comma == 0 || comma + 1 >= record.size() || !is_digit(record[comma - 1]) ||
        !is_digit(record[comma + 1])) {
      continue;
    }
    std::size_t begin = comma;
    while (begin > 0 && is_digit(record[begin - 1])) --begin;
    if (begin > 0 && (record[begin - 1] == '+' || record[begin - 1] == '-')) --begin;
    if (begin > 0 && !ends_value(record[begin - 1])) continue;   // part of a longer token
    if (count_values(record.substr(0, begin)) >= values) break;  // in what follows the values
    std::size_t end = comma + 1;
    while (end < record.size() && is_digit(record[end])) ++end;
    return record.substr(begin, end - begin);
  }
  return {};
}

DecimalCommaLines suspected_decimal_commas(std::string_view bytes, std::size_t begin,
                                           std::size_t end, std::size_t values_per_record,
                                           std::size_t most) {
  DecimalCommaLines found;
  end = std::min(end, bytes.size());
  const std::string_view region = bytes.substr(0, end);
  std::size_t counted_to = 0;  // line numbers are counted up to here
  std::int64_t line = 1;
  std::size_t at = begin;
  while (at < end) {
    const void* comma = std::memchr(region.data() + at, ',', end - at);
    if (comma == nullptr) break;
    const auto position = static_cast<std::size_t>(static_cast<const char*>(comma) - region.data());
    std::size_t start = 0;
    const std::string_view record = line_around(region, position, start);
    at = start + record.size() + 1;  // the next search begins after this line
    std::string_view text = record;
    while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const std::string_view token = decimal_comma_number(text, values_per_record);
    if (token.empty()) continue;
    const std::size_t values = count_values(text);
    if (values == values_per_record) continue;
    line += std::count(region.begin() + std::ptrdiff_t(counted_to),
                       region.begin() + std::ptrdiff_t(start), '\n');
    counted_to = start;
    if (found.listed.size() < most) found.listed.push_back({line, token, values});
    ++found.count;
  }
  return found;
}

}  // namespace gmimp
