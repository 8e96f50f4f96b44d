// Names of the result files, and connecting them as unit 201.
#pragma once

#include <string>
#include <string_view>

#include "textio/fixed_text.h"
#include "textio/text_file.h"

namespace gmimp {

inline constexpr std::string_view sites_file_name = "./output/GMIMPs_specific_sites_siteclass.dat";

// "./output/GMIMPs_" + F3.1 of Mw + "-" + event type + "-" + fault type + "-" + site
// class + ".dat", every piece without its trailing blanks.
std::string grid_file_name(float Mw, const Code& event_type, const Code& fault_type,
                           const Code& site_class);

// A code that holds a path separator ('/' or '\\') or a byte below 0x20 can never be a
// valid code and must never steer where a file is written: such a code ends the run with
// the message of its lookup, checked in the model's order (fault type, site class, event
// type), before any file is named from it.
void refuse_codes_unfit_for_file_name(const Code& fault_type, const Code& site_class,
                                      const Code& event_type);

// Connects unit 201 to the result file `name`; the first record written cuts an older
// file behind it. Ends the run when the file cannot be opened.
text_record_file& open_result_file(std::string_view name);

// Writes out and releases unit 201, keeping the file.
void close_result_file();

}  // namespace gmimp
