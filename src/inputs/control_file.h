// Reading the control file "./input/Variables.ctl" by position, with the range checks
// of the model's range of application. Every record is one free-form statement; a
// failed check stops the run with its message, a failed read ends it with its failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "inputs/record_shape.h"
#include "model/control_values.h"
#include "model/site_survey.h"
#include "textio/free_form.h"
#include "textio/notes.h"
#include "textio/outcome.h"

namespace gmimp {

inline constexpr std::string_view control_file_path = "./input/Variables.ctl";

// Reads records 1 to 15 into `values` and checks Mw after record 2 (records 3 to 15 are
// read only when it passes), then Rrup_max, Rrup_min and No.dis1 after record 15, in
// that order. A failed read or check carries a note that names the record, its line and
// the value. With `remarks`, a value record that looks written with a decimal comma, that
// took values from the lines after its own, or whose line holds more values than it takes,
// adds a warning there; the first record of the last two kinds, of this call or of an
// earlier one on the same file, is named in the note of a failed read.
Outcome read_control_values(RecordSource& file, ControlValues& values,
                            ReadRemarks* remarks = nullptr);

// Records 16 and 17, and in specific-sites mode 18 to 26: the mode flag
// iflag_specific_sites (1: specific sites, 0: distance grid only, anything else stops
// the run with its message) and the number of specific sites.
struct RunMode {
  bool specific_sites = false;
  std::int32_t n_specific_sites = 0;  // as read; 0 in distance-grid mode
};
Outcome read_mode(RecordSource& file, RunMode& mode, ReadRemarks* remarks = nullptr);

// What the reading of the site list finds besides the sites: their survey
// (survey_sites of the sites read), and whether the bytes of the statements read (the
// failed one included) hold a comma, without which none of them looks written with a
// decimal comma.
struct SiteListFindings {
  SiteSurvey survey;
  bool holds_comma = false;
  IrregularRecords irregular;  // site records that took values from the next lines, or
                               // whose line holds more values than they take
};

// The site records, one statement per site (Mw, fault type, event type, site class,
// Rrup), into `sites`, which the caller has reserved with one entry per site to read,
// with their findings. A plain record (read_plain_words) is read by the shorter road.
// A long list is read by up to `threads` threads in chunks, each from a record boundary
// of its own; where a statement runs over such a boundary (a value missing from its record, a
// quoted text over a line end), the reading after it is done again from where it really
// ends, so the sites, the findings and the failure are always those of one reading front
// to back. A chunk holds at least `smallest_chunk` bytes (tests give small ones).
// With `remarks`, the warnings of the site records are added (numbers that look written
// with a decimal comma, irregular records: the first three of each kind, then how many
// more), and a failed read names the first irregular record of the file before it, the
// control records' included.
inline constexpr std::size_t site_chunk_bytes = std::size_t{256} << 10;
inline constexpr std::size_t site_record_values = 5;  // the items of one site statement
Outcome read_site_records(RecordSource& file, SiteList& sites, SiteListFindings& found,
                          unsigned threads = 1, std::size_t smallest_chunk = site_chunk_bytes,
                          ReadRemarks* remarks = nullptr);

// Adds a warning when lines after the site list, from the read position of `file` on
// (after the last site read), look like site records: one statement of a site each,
// whose five values all stand on one line. Blank lines among them do not end them.
void warn_sites_beyond_count(const RecordSource& file, std::int32_t n_specific_sites,
                             Warnings& warnings);

// Adds a warning when caption records of the site list, the `count` records from
// `first_record` on at the read position of `first_caption`, which are skipped, look like
// site records (five values on their own line): with a caption line missing, the first
// site is skipped as a caption and every other one is read a line late.
void warn_captions_like_sites(const RecordSource& first_caption, int first_record, int count,
                              Warnings& warnings);

// The notes after a code message, which name the record that holds the first code that
// matches no literal (in the model's order: fault type, site class, event type), the code
// as read and the codes allowed: for the distance-grid file of grid site class
// `k` (0 to 2) of `control` read from `full_path`; and for site `index` (from 0) of
// `count`, whose code is read again from `first_site`, the read position of the first site
// record. Empty when the codes all match.
std::string grid_code_note(const ControlValues& control, std::size_t k, std::string_view full_path);
std::string site_code_note(RecordSource first_site, std::size_t index, std::size_t count);

}  // namespace gmimp
