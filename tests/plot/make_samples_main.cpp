// Writes made-up result folders for trying gmimp-plot by hand and for measuring it:
//   gmimp_plot_samples FOLDER [DISTANCES]
// writes the three grid files of an M7.0 mainshock on a thrust fault with DISTANCES
// grid distances (default 50) and a specific-sites file.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "sample_results.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: gmimp_plot_samples FOLDER [DISTANCES]\n", stderr);
    return 2;
  }
  try {
    const int distances = argc == 3 ? std::atoi(argv[2]) : 50;
    if (distances < 2) {
      std::fputs("gmimp_plot_samples: DISTANCES must be at least 2\n", stderr);
      return 2;
    }
    gmimp::plot::testing::write_plausible_run(argv[1], 7.0f, "M", "TF", distances, true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gmimp_plot_samples: %s\n", e.what());
    return 1;
  }
  return 0;
}
