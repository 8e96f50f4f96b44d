/*
 * Scans sites for values outside the range of application and for codes without a coefficient
 * line, and words the warning about the former. survey_sites handles one stretch of sites,
 * add_survey joins the results of consecutive stretches, and outside_range_warning goes back to
 * the full list for the values to show.
 */
#include "model/site_survey.h"

#include "model/application_range.h"
#include "model/categorical_terms.h"
#include "textio/notes.h"

namespace gmimp {

SiteSurvey survey_sites(std::span<const Site> sites, std::size_t most) {
  SiteSurvey survey;
  for (std::size_t j = 0; j < sites.size(); ++j) {
    const Site& site = sites[j];
    if (!Mw_in_range(site.Mw) || !Rrup_in_range(site.Rrup)) {
      // Only the list is capped; the count below goes on, so the warning can give the full number.
      if (survey.first_outside.size() < most) survey.first_outside.push_back(j);
      ++survey.outside_range;
    }
    // first_unknown_code(site.codes) finds one exactly when a line is missing; tested here
    // without the call, on every site of a long list.
    const bool codes_known =
        site.codes.fault_type && site.codes.site_class && site.codes.event_type;
    if (!codes_known && !survey.first_unknown_code) survey.first_unknown_code = j;
  }
  return survey;
}

// Indices in the part are shifted by the sites before it: with before = 100, index 3 becomes 103.
// Parts must be added in list order, since earlier entries take the free places and an unknown
// code already found is kept.
void add_survey(SiteSurvey& whole, std::size_t before, const SiteSurvey& part, std::size_t most) {
  for (const std::size_t j : part.first_outside) {
    if (whole.first_outside.size() < most) whole.first_outside.push_back(before + j);
  }
  whole.outside_range += part.outside_range;
  if (!whole.first_unknown_code && part.first_unknown_code) {
    whole.first_unknown_code = before + *part.first_unknown_code;
  }
}

std::string outside_range_warning(const SiteList& sites, const SiteSurvey& survey) {
  std::string listed;
  for (const std::size_t j : survey.first_outside) {
    const Site& site = sites[j];
    // Tested again because the survey keeps only indices, not which of the two values was outside.
    const bool Mw_outside = !Mw_in_range(site.Mw);
    const bool Rrup_outside = !Rrup_in_range(site.Rrup);
    if (!listed.empty()) listed += ", ";
    listed += "site " + integer_text(std::int64_t(j + 1)) + " (";
    if (Mw_outside) listed += "Mw " + number_text(site.Mw);
    if (Mw_outside && Rrup_outside) listed += ", ";
    if (Rrup_outside) listed += "Rrup " + number_text(site.Rrup);
    listed += ')';
  }
  // With 7 sites outside and 5 listed, the dots stand for the other 2.
  if (survey.outside_range > survey.first_outside.size()) listed += ", ...";
  const std::string range = "Mw " + std::string(Mw_range) + ", Rrup " + std::string(Rrup_range);
  return sites_outside_range_warning(survey.outside_range, sites.size(), range, listed);
}

}  // namespace gmimp
