// Names of the result files, and connecting them as unit 201.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "textio/fixed_text.h"
#include "textio/outcome.h"

namespace gmimp {

// "./output/GMIMPs_" + F3.1 of Mw + "-" + event type + "-" + fault type + "-" + site
// class + ".dat", every piece without its trailing blanks.
std::string grid_file_name(float Mw, const Code& event_type, const Code& fault_type,
                           const Code& site_class);

// A code that holds a path separator ('/' or '\\') or a byte below 0x20 can never be a
// valid code and must never steer where a file is written: when one of the three codes
// is such a code, the run stops before any file is named from them, with the message
// the lookups would give in their order (fault type, site class, event type).
Outcome check_codes_fit_for_file_name(const Code& fault_type, const Code& site_class,
                                      const Code& event_type);

// Connects `file` as unit 201 to the result file `name`; the first record written cuts
// an older file behind it.
Outcome open_result_file(TextFile& file, std::string_view name);

}  // namespace gmimp
