// gmimp: ground-motion intensity measures predicted by a ground-motion model for west
// China. Without arguments it works in the current directory; gmimp --help lists the
// options.
#include <string_view>
#include <vector>

#include "run/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return gmimp::run_command_line(arguments);
}
