// gmimp-plot: figures, an index page and a tidy CSV from gmimp's result files.
#include <cstdio>
#include <string_view>
#include <vector>

#include "plot/plot_run.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return gmimp::plot::plot_main(args, stdout, stderr);
}
