// What one call of gmimp-plot tells: its problems and the files it does not draw, each
// said on standard error when met and kept for the page, and the exit status they add
// up to.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "plot/plot_error.h"

namespace gmimp::plot {

// Writes `text` to `stream` at once.
void say(std::FILE* stream, std::string_view text);

// "1 site", "3 sites".
std::string count_text(std::int64_t count, const char* one, const char* many);

struct RunReport {
  std::FILE* err = nullptr;  // standard error
  int status = exit_success;
  std::vector<std::string> files_drawn, not_drawn, older, problems;  // plain text lines

  // Says "gmimp-plot: <message>" on err, keeps it for the page and raises the status to
  // `exit_status` (exit_success for a remark that changes nothing).
  void problem(int exit_status, const std::string& message);
  // The same for a file that is not drawn; the status becomes exit_data_error at least.
  void file_not_drawn(const std::string& message);
};

}  // namespace gmimp::plot
