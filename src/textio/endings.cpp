/*
 * Turns a failure number into report text from a constant table of templates. failure_report
 * writes the prefix and number, then calls failure_description, which expands the template found
 * by failure_text. Nothing is kept between calls.
 */
#include "textio/endings.h"

#include <charconv>

namespace gmimp {
namespace {

struct FailureEntry {
  int number;
  std::string_view text;
};

// Templates without placeholders, such as the one for failure_memory, leave the unit and path out
// of the report.
constexpr FailureEntry failure_table[] = {
    {failure_permission_denied, "permission to access file denied, unit %d, file %s"},
    {failure_file_exists, "cannot overwrite existing file, unit %d, file %s"},
    {failure_end_of_file, "end-of-file during read, unit %d, file %s"},
    {failure_file_not_found, "file not found, unit %d, file %s"},
    {failure_open, "open failure, unit %d, file %s"},
    {failure_write, "error during write, unit %d, file %s"},
    {failure_read, "error during read, unit %d, file %s"},
    {failure_memory, "insufficient virtual memory"},
    {failure_no_device, "no such device, unit %d, file %s"},
    {failure_file_name, "file name specification error, unit %d, file %s"},
    {failure_write_read_only, "write to READONLY file, unit %d, file %s"},
    {failure_syntax, "list-directed I/O syntax error, unit %d, file %s"},
    {failure_conversion, "input conversion error, unit %d, file %s"},
    {failure_array_size, "Cannot allocate array - overflow on array size calculation."},
};

void append_number(std::string& out, int value) {
  // A 32-bit int needs at most 11 characters, sign included, so the conversion cannot run out of
  // room.
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  out.append(digits, end);
}

}  // namespace

std::string_view failure_text(int number) {
  for (const FailureEntry& entry : failure_table) {
    if (entry.number == number) return entry.text;
  }
  // Has both placeholders, so an unlisted number still reports its unit and file.
  return "unknown failure, unit %d, file %s";
}

std::string failure_description(int number, int unit, std::string_view full_path) {
  std::string line;
  const std::string_view text = failure_text(number);
  // Only the template is scanned, so a "%d" inside the path is copied unchanged.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd') {
      append_number(line, unit);
      // Skips the letter; the loop's own increment skips the percent sign.
      ++i;
    } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
      line += full_path;
      ++i;
    } else {
      line += text[i];
    }
  }
  return line;
}

std::string failure_report(int number, int unit, std::string_view full_path) {
  // Failure 29 on unit 100 with path a.txt gives "gmimp: severe (29): file not found, unit 100,
  // file a.txt".
  std::string line(report_word);
  line += ": severe (";
  append_number(line, number);
  line += "): ";
  line += failure_description(number, unit, full_path);
  return line;
}

}  // namespace gmimp
