#include "model/site_survey.h"

#include "model/application_range.h"
#include "model/categorical_terms.h"

namespace gmimp {

SiteSurvey survey_sites(const SiteList& sites, std::size_t most) {
  SiteSurvey survey;
  for (std::size_t j = 0; j < sites.size(); ++j) {
    const Site& site = sites[j];
    if (!Mw_in_range(site.Mw) || !Rrup_in_range(site.Rrup)) {
      if (survey.first_outside.size() < most) survey.first_outside.push_back(j);
      ++survey.outside_range;
    }
    if (!survey.first_unknown_code && first_unknown_code(site.codes)) {
      survey.first_unknown_code = j;
    }
  }
  return survey;
}

}  // namespace gmimp
