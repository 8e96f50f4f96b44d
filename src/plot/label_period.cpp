/*
 * Finds the period in a measure's label and uses it to sort a block's measures for spectra, to
 * interpolate between periods and to name columns. spectra_content yields the periods in ascending
 * order, which period_neighbours relies on for its binary search. The two indices it returns pick
 * the values that log_log_between joins.
 */
#include "plot/label_period.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>

namespace gmimp::plot {
namespace {
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

// Takes the first number that is not a percentage, in seconds unless "ms" follows. In "SA 5% 200
// ms" the 5 is passed over and 200 becomes 0.2. A first such number of zero ends the search with
// no period; later numbers are not tried.
std::optional<double> label_period(std::string_view label) {
  std::size_t at = 0;
  while (at < label.size()) {
    // A point starts a number only before a digit, so ".5" is read whole while a full stop in the
    // text is skipped.
    const bool starts_number = is_digit(label[at]) || (label[at] == '.' && at + 1 < label.size() &&
                                                       is_digit(label[at + 1]));
    if (!starts_number) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < label.size() && is_digit(label[end])) ++end;
    if (end < label.size() && label[end] == '.') {
      ++end;
      while (end < label.size() && is_digit(label[end])) ++end;
    }
    // Digits with at most one point, which strtod reads as std::from_chars does (the
    // program sets no locale, so the point is '.').
    double value = std::strtod(std::string(label.substr(at, end - at)).c_str(), nullptr);
    std::size_t after = end;
    while (after < label.size() && label[after] == ' ') ++after;
    if (after < label.size() && label[after] == '%') {
      at = after + 1;
      continue;
    }
    if (after + 1 < label.size() && lower(label[after]) == 'm' && lower(label[after + 1]) == 's') {
      value /= 1000;
    }
    if (value > 0) return value;
    return std::nullopt;
  }
  return std::nullopt;
}

bool is_peak_acceleration(std::string_view label) {
  return label.size() >= 3 && lower(label[0]) == 'p' && lower(label[1]) == 'g' &&
         lower(label[2]) == 'a';
}

SpectraContent spectra_content(const MeasureLabels& labels) {
  SpectraContent content;
  std::vector<std::pair<double, int>> periodic;
  for (int i = 0; i < layout::measures_per_block; ++i) {
    // Tested before the period, so a number in a peak acceleration label is not taken for one.
    if (is_peak_acceleration(labels[i])) {
      content.peak_acceleration.push_back(i);
    } else if (const auto period = label_period(labels[i])) {
      periodic.emplace_back(*period, i);
    } else {
      content.left_out.push_back(i);
    }
  }
  // The stable sort keeps measures of equal period in column order. The two lists filled below
  // stay parallel: entry k of each belongs to the same measure.
  std::stable_sort(periodic.begin(), periodic.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [period, i] : periodic) {
    content.periods.push_back(period);
    content.periodic.push_back(i);
  }
  return content;
}

std::optional<PeriodNeighbours> period_neighbours(const std::vector<double>& periods,
                                                  double period) {
  // Written as a negated range test so that a NaN period is refused too.
  if (periods.empty() || !(period >= periods.front() && period <= periods.back())) {
    return std::nullopt;
  }
  // The range test guarantees that an element is found, and that without an exact match it is not
  // the first, so upper - 1 is valid. In 0.1, 0.2, 0.5 a period of 0.3 gives 1 and 2, and 0.2
  // gives 1 and 1.
  const auto at = std::lower_bound(periods.begin(), periods.end(), period);
  const auto upper = static_cast<std::size_t>(at - periods.begin());
  if (*at == period) return PeriodNeighbours{upper, upper};
  return PeriodNeighbours{upper - 1, upper};
}

double log_log_between(double period, double period_lower, double value_lower, double period_upper,
                       double value_upper) {
  const auto usable = [](double v) { return std::isfinite(v) && v > 0; };
  if (!usable(value_lower) || !usable(value_upper)) return NAN;
  // The two periods must differ: the equal pair that period_neighbours gives for an exact match
  // would make this 0/0. For 0.2 between 0.1 (value 4) and 0.4 (value 1), w is 0.5 and the result
  // is 2.
  const double w = std::log(period / period_lower) / std::log(period_upper / period_lower);
  return std::exp(std::log(value_lower) + w * (std::log(value_upper) - std::log(value_lower)));
}

std::string verification_column(std::string_view label) {
  for (const std::string_view peak : {"pga", "pgv", "pgd"}) {
    if (label.size() >= 3 && lower(label[0]) == peak[0] && lower(label[1]) == peak[1] &&
        lower(label[2]) == peak[2]) {
      return std::string(peak);
    }
  }
  if (const std::optional<double> period = label_period(label)) {
    char text[32];
    std::string column(text, std::to_chars(text, text + sizeof text, *period).ptr);
    // A whole number gets a decimal, so 1 becomes "1.0"; 0.2 and exponent forms stay as they are.
    if (column.find_first_of(".e") == std::string::npos) column += ".0";
    return column;
  }
  std::string column(label);
  for (char& c : column) c = lower(c);
  return column;
}

}  // namespace gmimp::plot
