/*
 * Each message goes to err at once and into a list for the page, and the status is only raised
 * here, so a later remark cannot hide an earlier error.
 */
#include "plot/run_report.h"

#include <algorithm>

namespace gmimp::plot {

void say(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

std::string count_text(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// `err` must be set before the first call.
void RunReport::problem(int exit_status, const std::string& message) {
  say(err, "gmimp-plot: " + message + "\n");
  problems.push_back(message);
  status = std::max(status, exit_status);
}

void RunReport::file_not_drawn(const std::string& message) {
  say(err, "gmimp-plot: " + message + " (not drawn)\n");
  not_drawn.push_back(message);
  status = std::max(status, exit_data_error);
}

}  // namespace gmimp::plot
