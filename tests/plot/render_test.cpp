// The page as a person sees it: index.html rendered by headless Chromium to a PNG
// that shows the figures. Skipped when no Chromium is installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include "sample_results.h"
#include "test_support/png_pixels.h"
#include "test_support/run_program.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;

TEST(Render, IndexPageShowsItsFiguresInChromium) {
  const fs::path chromium =
      testing::find_in_path({"chromium", "chromium-browser", "google-chrome"});
  if (chromium.empty()) GTEST_SKIP() << "Chromium is not installed (apt-get install chromium)";

  testing::TempDir dir;
  testing::write_plausible_run(dir.path() / "output", 7.0f, "M", "TF", 50, true);
  const testing::ProgramRun plot = testing::run_program(GMIMP_PLOT_EXECUTABLE, {}, dir.path());
  ASSERT_EQ(plot.exit_status, 0) << plot.err;

  const fs::path png = dir.path() / "index.png";
  std::vector<std::string> args = {
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--hide-scrollbars",
      "--user-data-dir=" + (dir.path() / "profile").string(),
      "--screenshot=" + png.string(),
      "--window-size=1280,1600",
      "file://" + (dir.path() / "output" / "plots" / "index.html").string()};
  if (::geteuid() == 0) args.insert(args.begin(), "--no-sandbox");  // root has no sandbox
  const testing::ProgramRun browser = testing::run_program(chromium, args, dir.path(), 120);
  ASSERT_TRUE(fs::exists(png)) << "exit " << browser.exit_status << "\n" << browser.err;

  const testing::PngSummary picture = testing::summarize_png(testing::read_bytes(png));
  ASSERT_EQ(picture.error, "");
  EXPECT_EQ(picture.width, 1280u);
  EXPECT_EQ(picture.height, 1600u);
  // Text alone would leave the page nearly white and grey; the figures' curves and
  // bands bring many coloured pixels.
  EXPECT_GT(picture.non_white, 20000u);
  EXPECT_GT(picture.coloured, 5000u);
}

}  // namespace
}  // namespace gmimp::plot
