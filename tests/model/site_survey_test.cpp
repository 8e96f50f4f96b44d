// The survey of a site list: the sites outside the range of application and the first
// site with an unknown code, and the survey of a list read in parts.
#include "model/site_survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace gmimp {
namespace {

constexpr CodeLines known_codes{.fault_type = CoefficientLine::fault_type_SS,
                                .site_class = CoefficientLine::site_class_II,
                                .event_type = CoefficientLine::event_type_M};

TEST(SiteSurvey, FindsTheSitesOutsideTheRangeAndTheFirstUnknownCode) {
  CodeLines unknown_site_class = known_codes;
  unknown_site_class.site_class.reset();
  const SiteList sites = {{6.5f, 25.0f, known_codes},  {8.0f, 25.0f, known_codes},
                          {7.8f, 200.0f, known_codes}, {4.0f, 0.0f, known_codes},
                          {3.9f, 201.0f, known_codes}, {6.0f, 10.0f, unknown_site_class},
                          {7.0f, -1.0f, known_codes},  {6.0f, 10.0f, unknown_site_class}};
  const SiteSurvey survey = survey_sites(sites, 2);
  EXPECT_EQ(survey.outside_range, 4u);
  EXPECT_EQ(survey.first_outside, (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(survey.first_unknown_code, 5u);
  EXPECT_NE(outside_range_warning(sites, survey).find("site 2 (Mw 8), site 4 (Rrup 0), ..."),
            std::string::npos);
}

// Surveyed in consecutive parts (empty ones among them) and added in order, a list gives
// the survey of the whole.
TEST(SiteSurvey, OfPartsAddedInOrderIsTheSurveyOfTheWhole) {
  std::mt19937 random(25);
  CodeLines unknown = known_codes;
  unknown.event_type.reset();
  SiteList sites(400);
  for (Site& site : sites) {
    const bool outside = random() % 9 == 0;
    site = {outside ? 8.5f : 6.0f, 30.0f, random() % 40 == 0 ? unknown : known_codes};
  }
  for (const std::size_t most : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{60}}) {
    const SiteSurvey whole = survey_sites(sites, most);
    for (int trial = 0; trial < 20; ++trial) {
      SiteSurvey added;
      std::size_t before = 0;
      while (before < sites.size()) {
        const std::size_t part = std::min<std::size_t>(random() % 50, sites.size() - before);
        add_survey(added, before, survey_sites(std::span(sites).subspan(before, part), most), most);
        before += part;
      }
      EXPECT_EQ(added.outside_range, whole.outside_range);
      EXPECT_EQ(added.first_outside, whole.first_outside) << "most " << most;
      EXPECT_EQ(added.first_unknown_code, whole.first_unknown_code);
    }
  }
}

}  // namespace
}  // namespace gmimp
