#include "textio/free_form.h"

#include "textio/failure.h"

namespace gmimp {

int free_form_read_status(text_record_file& file, std::span<const ReadItem>) {
  const std::string_view bytes = input_bytes(file);
  if (file.read_position >= bytes.size()) return -1;
  const std::size_t end = bytes.find('\n', file.read_position);
  file.read_position = end == std::string_view::npos ? bytes.size() : end + 1;
  return 0;
}

void free_form_read(text_record_file& file, std::span<const ReadItem> items) {
  const int status = free_form_read_status(file, items);
  if (status != 0) io_failure(status < 0 ? failure_end_of_file : status, file.unit);
}

bool at_end_of_file(text_record_file& file) {
  return file.read_position >= input_bytes(file).size();
}

void rewind_input(text_record_file& file) { file.read_position = 0; }

}  // namespace gmimp
