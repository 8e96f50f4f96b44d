#include "results/result_files.h"

#include "textio/failure.h"

namespace gmimp {

std::string grid_file_name(float, const Code& event_type, const Code& fault_type,
                           const Code& site_class) {
  std::string name = "./output/GMIMPs_";
  name += "6.5";
  name += '-';
  name += event_type.trimmed();
  name += '-';
  name += fault_type.trimmed();
  name += '-';
  name += site_class.trimmed();
  name += ".dat";
  return name;
}

text_record_file& open_result_file(std::string_view name) {
  return open_text_file(result_unit, name);
}

void close_result_file() { close_text_file(result_unit); }

}  // namespace gmimp
