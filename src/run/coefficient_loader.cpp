#include "run/coefficient_loader.h"

#include "textio/failure.h"
#include "textio/free_form.h"

namespace gmimp {

std::int32_t count_records(text_record_file& file) {
  rewind_input(file);
  return 0;
}

CoefficientTable load_coefficient_table() {
  CoefficientTable table;
  text_record_file& file = open_text_file(input_unit, coefficient_table_path);
  count_records(file);
  close_text_file(input_unit);
  return table;
}

}  // namespace gmimp
