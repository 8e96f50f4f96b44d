/*
 * Reads the control input by position: a value is found only by counting records, so the skips and
 * reads must keep their order and number. read_mode_and_sites takes up the file where
 * read_control_values left it and therefore has to be called second. Range checks go through
 * stop_with_message, which ends by throwing, so no refused value reaches the caller.
 */
#include "run/control_file.h"

#include <cmath>
#include <cstdint>
#include <span>

#include "textio/console.h"
#include "textio/free_form.h"
#include "textio/memory.h"

namespace gmimp {
namespace {

// The messages of the range checks, one per checked value.
constexpr std::string_view Mw_message = "ERROR AND WARNING: Mw BEYOND APPLICABLE RANGE";
constexpr std::string_view Rrup_max_message = "ERROR AND WARNING: Rrup_max BEYOND APPLICABLE RANGE";
constexpr std::string_view Rrup_min_message = "ERROR AND WARNING: Rrup_min BEYOND APPLICABLE RANGE";
constexpr std::string_view No_dis1_message = "ERROR AND WARNING: No.dis1 BEYOND APPLICABLE RANGE";
constexpr std::string_view iflag_message =
    "ERROR AND WARNING: iflag_specific_sites BEYOND APPLICABLE RANGE";

// The model's range of application, compared in binary32.
constexpr float smallest_Mw = 4.0f;
constexpr float largest_Mw = 7.8f;
constexpr float largest_Rrup = 200.0f;

void skip_records(text_record_file& file, int count) {
  for (int i = 0; i < count; ++i) free_form_read(file, {});
}

void read_items(text_record_file& file, std::initializer_list<ReadItem> items) {
  // The span only borrows the list's array, which lives until the calling statement ends.
  free_form_read(file, std::span<const ReadItem>(items.begin(), items.size()));
}

}  // namespace

ControlValues read_control_values(text_record_file& file) {
  ControlValues values;
  skip_records(file, 1);
  read_items(file, {real_item(values.Mw)});
  // Both limits are themselves accepted. NaN compares false with either limit, so it needs its own
  // test.
  if (smallest_Mw > values.Mw || values.Mw > largest_Mw || std::isnan(values.Mw)) {
    stop_with_message(Mw_message);
  }
  skip_records(file, 1);
  read_items(file, {text_item(values.event_type)});
  skip_records(file, 1);
  read_items(file, {text_item(values.fault_type)});
  skip_records(file, 1);
  // One record per class, so the array's size shifts all later positions: with three classes these
  // are records 8 to 10, and the distances stand in record 15.
  for (Code& site_class : values.grid_site_class) read_items(file, {text_item(site_class)});
  skip_records(file, 4);
  read_items(
      file, {real_item(values.Rrup_min), real_item(values.Rrup_max), integer_item(values.No_dis1)});

  // The grid takes the logarithm of both distances, so neither may be zero, negative
  // or NaN; beyond that only the upper end is bounded.
  if (values.Rrup_max > largest_Rrup || !(values.Rrup_max > 0.0f)) {
    stop_with_message(Rrup_max_message);
  }
  if (!(values.Rrup_min > 0.0f)) stop_with_message(Rrup_min_message);
  if (values.No_dis1 < 2) stop_with_message(No_dis1_message);
  return values;
}

ModeAndSites read_mode_and_sites(text_record_file& file) {
  ModeAndSites mode;
  std::int32_t iflag_specific_sites = 0;
  skip_records(file, 1);
  read_items(file, {integer_item(iflag_specific_sites)});
  // The defaults already describe grid mode: flag false, no sites. Later records stay unread.
  if (iflag_specific_sites == 0) return mode;
  if (iflag_specific_sites != 1) stop_with_message(iflag_message);
  mode.specific_sites = true;

  std::int32_t n_specific_sites = 0;
  skip_records(file, 1);
  read_items(file, {integer_item(n_specific_sites)});
  // Records 20 to 26; the first site is record 27.
  skip_records(file, 7);

  SiteList& sites = mode.sites;
  // Five parallel arrays: index j is the same site in each, so all need the same length.
  reserve_array(sites.Mw, n_specific_sites);
  reserve_array(sites.fault_type, n_specific_sites);
  reserve_array(sites.event_type, n_specific_sites);
  reserve_array(sites.site_class, n_specific_sites);
  reserve_array(sites.Rrup, n_specific_sites);
  for (std::size_t j = 0; j < sites.size(); ++j) {
    read_items(file, {real_item(sites.Mw[j]), text_item(sites.fault_type[j]),
                      text_item(sites.event_type[j]), text_item(sites.site_class[j]),
                      real_item(sites.Rrup[j])});
  }
  return mode;
}

}  // namespace gmimp
