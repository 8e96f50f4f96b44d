/*
 * Turns checked numbers and codes into texts and hands them to the layout, which places them.
 * Whether a site list is given decides both the flag in the grid's records and whether the file
 * goes on after them.
 */
#include "scenario/control_text.h"

#include "model/categorical_terms.h"
#include "scenario/control_layout.h"
#include "scenario/number_text.h"

namespace gmimp::scenario {
namespace {

std::string shortest(float value) {
  std::string text;
  append_shortest(text, value);
  return text;
}

}  // namespace

std::string control_file_text(const GridControl& grid, const std::vector<ControlSite>* sites) {
  ControlText out;
  // An estimate that only saves reallocations; a longer text still fits.
  out.text.reserve(1024 + (sites ? sites->size() * 40 : 0));
  const std::string Mw = shortest(grid.Mw), Rrup_min = shortest(grid.Rrup_min),
                    Rrup_max = shortest(grid.Rrup_max), No_dis1 = std::to_string(grid.No_dis1);
  append_grid_records(out, {Mw,
                            literal_of(grid.event_type),
                            literal_of(grid.fault_type),
                            {literal_of(grid.site_classes[0]), literal_of(grid.site_classes[1]),
                             literal_of(grid.site_classes[2])},
                            Rrup_min,
                            Rrup_max,
                            No_dis1,
                            sites ? "1" : "0"});
  // An empty list is not a null one: it gives the flag 1 and a head with 0 sites. The std::move is
  // needed because out.text is a member, which a plain return would copy.
  if (!sites) return std::move(out.text);
  append_site_list_head(out, std::to_string(sites->size()));
  // Kept outside the loop to reuse their storage; each is cleared first because append_shortest
  // adds to what is there.
  std::string site_Mw, site_Rrup;
  for (const ControlSite& site : *sites) {
    site_Mw.clear();
    append_shortest(site_Mw, site.Mw);
    site_Rrup.clear();
    append_shortest(site_Rrup, site.Rrup);
    append_site_record(out, {site_Mw, literal_of(site.fault_type), literal_of(site.event_type),
                             literal_of(site.site_class), site_Rrup});
  }
  return std::move(out.text);
}

}  // namespace gmimp::scenario
