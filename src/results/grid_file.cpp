#include "results/grid_file.h"

#include "results/result_files.h"

namespace gmimp {

void write_grid_file(const CoefficientTable&, const ControlValues& control,
                     std::span<const float>, const Code& site_class) {
  text_record_file& file = open_result_file(
      grid_file_name(control.Mw, control.event_type, control.fault_type, site_class));
  write_record(file, "          Rrup ");
  close_result_file();
}

}  // namespace gmimp
