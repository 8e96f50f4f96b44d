/*
 * Builds the path of a grid result file, screens the codes that go into it, and writes one
 * described file from header to close. The screening has to precede the naming, which inserts the
 * trimmed codes unescaped. Writing is a chain of steps: the first outcome that does not go on is
 * returned unchanged and the later steps are skipped.
 */
#include "results/result_files.h"

#include "model/categorical_terms.h"
#include "results/result_layout.h"
#include "results/result_lines.h"
#include "textio/endings.h"
#include "textio/formatted_record.h"

namespace gmimp {

std::string grid_file_name(float Mw, const Code& event_type, const Code& fault_type,
                           const Code& site_class) {
  std::string name(layout::result_folder);
  name += layout::file_name_prefix;
  name += grid_name_magnitude(Mw);
  name += '-';
  name += event_type.trimmed();
  name += '-';
  name += fault_type.trimmed();
  name += '-';
  name += site_class.trimmed();
  name += layout::file_name_suffix;
  return name;
}

namespace {

bool fit_for_file_name(const Code& code) {
  for (const char c : code.chars) {
    // Without the cast, a signed char of 0x80 or above would be negative and count as below 0x20.
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

}  // namespace

Outcome check_codes_fit_for_file_name(const Code& fault_type, const Code& site_class,
                                      const Code& event_type) {
  if (fit_for_file_name(fault_type) && fit_for_file_name(site_class) &&
      fit_for_file_name(event_type)) {
    return Outcome::go_on();
  }
  // An unfit code matches no literal, so the lookups in their order stop the run; only
  // no file is named first.
  if (!fault_type_line(fault_type)) return Outcome::stop(fault_type_message);
  if (!site_class_line(site_class)) return Outcome::stop(site_class_message);
  // Reached only when the fault type and site class each select a line, which leaves the event
  // type as the unfit code.
  return Outcome::stop(event_type_message);
}

Outcome open_result_file(TextFile& file, std::string_view name) {
  return open_text_file(file, result_unit, name);
}

Outcome write_result_file(TextFile& file, const ResultFile& result) {
  if (!result.before_naming.goes_on()) return result.before_naming;
  if (Outcome opened = open_result_file(file, result.name); !opened.goes_on()) return opened;
  if (Outcome written = write_record(file, result.header); !written.goes_on()) return written;
  if (!result.after_header.goes_on()) return result.after_header;
  // A line that cannot be made ends the run here, with the records before it already written.
  if (Outcome written =
          write_data_records(file, result.line_count, result.record_length, result.make_block);
      !written.goes_on()) {
    return written;
  }
  return close_text_file(file);
}

}  // namespace gmimp
