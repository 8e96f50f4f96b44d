// Names of the result files, connecting them as unit 201, and one result file as the
// writers describe it to the run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "results/record_pipeline.h"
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

// One result file of a run, in plain values: its name, its header and how its data
// records are made, and the places where its codes end the run.
struct ResultFile {
  // How the run ends before the file is named (a code that must not steer a path), or
  // go on.
  Outcome before_naming;
  std::string name;    // relative to the working directory
  std::string header;  // the header record, without its CR LF
  // How the run ends once the header is written (a code that selects no line leaves the
  // header alone in the file), or go on.
  Outcome after_header;
  std::size_t line_count = 0;
  std::size_t record_length = 0;
  BlockMaker make_block;
};

// Writes `result` through `file` alone, on record_workers() workers: stops before naming
// it, or connects it as unit 201 and writes its header (which cuts an older file behind
// it), then stops, or writes its data records and closes it. Returns how that ended.
Outcome write_result_file(TextFile& file, const ResultFile& result);

}  // namespace gmimp
