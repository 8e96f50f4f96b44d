#include "results/result_files.h"

#include "model/categorical_terms.h"
#include "textio/console.h"
#include "textio/failure.h"
#include "textio/formatted_record.h"

namespace gmimp {

std::string grid_file_name(float Mw, const Code& event_type, const Code& fault_type,
                           const Code& site_class) {
  static constexpr field_editor mw_edit[] = {fixed_editor(3, 1)};
  const edit_value mw_value[] = {Mw};
  Code mw_text;
  edit_to_text(mw_text, mw_edit, mw_value);

  std::string name = "./output/GMIMPs_";
  name += mw_text.trimmed();
  name += '-';
  name += event_type.trimmed();
  name += '-';
  name += fault_type.trimmed();
  name += '-';
  name += site_class.trimmed();
  name += ".dat";
  return name;
}

namespace {

bool fit_for_file_name(const Code& code) {
  for (const char c : code.chars) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

}  // namespace

void refuse_codes_unfit_for_file_name(const Code& fault_type, const Code& site_class,
                                      const Code& event_type) {
  if (!fit_for_file_name(fault_type)) stop_with_message(fault_type_message);
  if (!fit_for_file_name(site_class)) stop_with_message(site_class_message);
  if (!fit_for_file_name(event_type)) stop_with_message(event_type_message);
}

text_record_file& open_result_file(std::string_view name) {
  return open_text_file(result_unit, name);
}

void close_result_file() { close_text_file(result_unit); }

}  // namespace gmimp
