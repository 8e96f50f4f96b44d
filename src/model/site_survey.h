// One look over a site list for what the run says about it before the sites are
// predicted: the sites outside the model's range of application, which are predicted
// as read, and the first site with a code that matches no literal, where the
// specific-sites file will stop.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/control_values.h"

namespace gmimp {

struct SiteSurvey {
  std::size_t outside_range = 0;                  // sites whose Mw or Rrup is outside it
  std::vector<std::size_t> first_outside;         // the first of them (indices), at most `most`
  std::optional<std::size_t> first_unknown_code;  // index of the first site with one
};

// How many of the sites outside the range a survey keeps for the warning to list.
inline constexpr std::size_t sites_listed_outside = 5;

// The range is the grid's: Mw 4.0 to 7.8, Rrup above 0 up to 200 (application_range.h).
// `sites` may be a part of a list, surveyed by itself: its indices count from its start.
SiteSurvey survey_sites(std::span<const Site> sites, std::size_t most = sites_listed_outside);

// Adds the survey `part` of the sites that follow the `before` sites surveyed in `whole`
// to it, so that surveying a list in consecutive parts and adding the parts in order gives
// the survey of the whole list with the same `most`.
void add_survey(SiteSurvey& whole, std::size_t before, const SiteSurvey& part,
                std::size_t most = sites_listed_outside);

// The warning for the sites outside the range, which are predicted as read: how many,
// and the first of them by number with the values outside it ("site 3 (Mw 8)").
// REQUIRES: survey is survey_sites(sites, ...) and survey.outside_range > 0.
std::string outside_range_warning(const SiteList& sites, const SiteSurvey& survey);

}  // namespace gmimp
