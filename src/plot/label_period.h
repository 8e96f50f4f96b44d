// Which intensity measures are spectral values and at what period, read from their
// labels: "SA(0.1s)", "SA0.1", "T0.100", "PSA_1.0", "SA(100ms)" carry a period;
// "PGA", "PGV" do not.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/result_lines.h"

namespace gmimp::plot {

// The period in seconds of the first number in the label that is not a percentage
// (a damping ratio such as "5%"), divided by 1000 when "ms" follows it; nothing when
// the label holds no such number or it is not above 0.
std::optional<double> label_period(std::string_view label);

// Labels that begin with "PGA" (in any case): the peak ground acceleration, the
// spectral value at period zero, which a spectrum shows at a place of its own.
bool is_peak_acceleration(std::string_view label);

// How the 23 measures go into a figure of spectra.
struct SpectraContent {
  std::vector<int> periodic;           // measures with a period, in increasing period
  std::vector<double> periods;         // their periods, in the same order
  std::vector<int> peak_acceleration;  // shown apart, at a "PGA" place left of the periods
  std::vector<int> left_out;           // neither: not shown
};
SpectraContent spectra_content(const MeasureLabels& labels);

// Where a period lies among increasing periods: between ranks `lower` and `upper`, or on
// rank `lower` itself (lower == upper); nothing outside them (or for NaN).
struct PeriodNeighbours {
  std::size_t lower = 0, upper = 0;
};
std::optional<PeriodNeighbours> period_neighbours(const std::vector<double>& periods,
                                                  double period);

// The value at `period` between the values at the neighbouring periods, linear in
// ln(value) against ln(period): the interpolation of spectra. NaN when either value is
// not positive and finite. REQUIRES: period_lower < period < period_upper.
double log_log_between(double period, double period_lower, double value_lower, double period_upper,
                       double value_upper);

// The column of a measure in a verification table: "pga", "pgv" or "pgd" for labels that
// begin with those letters, the period in seconds as a bare number ("0.04", "1.0") for a
// spectral label, else the label in lower case.
std::string verification_column(std::string_view label);

}  // namespace gmimp::plot
