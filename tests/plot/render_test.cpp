// The page as a person sees it: index.html rendered by headless Chromium to a PNG that
// shows the figures, for one run with an epsilon band and for a comparison of scenarios;
// and, measured in the rendered page at a 1,400-pixel window, how large the figures'
// tick labels are. Skipped when no Chromium is installed. The screenshots stay in the
// build folder (tests/plot/screenshots) for a look.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "plot/chart_frame.h"
#include "sample_results.h"
#include "test_support/png_pixels.h"
#include "test_support/run_program.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = testing::find_in_path({"chromium", "chromium-browser", "google-chrome"});
    if (chromium_.empty()) GTEST_SKIP() << "Chromium is not installed (apt-get install chromium)";
  }

  // Runs Chromium headless on `page` with the extra arguments; returns what it printed.
  testing::ProgramRun browse(const fs::path& page, std::vector<std::string> extra) const {
    std::vector<std::string> args = {"--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--hide-scrollbars",
                                     "--user-data-dir=" + (dir_.path() / "profile").string()};
    if (::geteuid() == 0) args.insert(args.begin(), "--no-sandbox");  // root has no sandbox
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("file://" + page.string());
    return testing::run_program(chromium_, args, dir_.path(), 120);
  }

  // A screenshot of the page at 1,400 pixels wide, kept as `name` for a look.
  testing::PngSummary screenshot(const fs::path& page, const std::string& name, int height) const {
    const fs::path png = fs::current_path() / "screenshots" / name;
    fs::create_directories(png.parent_path());
    fs::remove(png);
    const testing::ProgramRun browser = browse(
        page, {"--screenshot=" + png.string(), "--window-size=1400," + std::to_string(height)});
    EXPECT_TRUE(fs::exists(png)) << "exit " << browser.exit_status << "\n" << browser.err;
    return testing::summarize_png(fs::exists(png) ? testing::read_bytes(png) : "");
  }

  // The smallest scale at which the page shows any of its figures at a 1,400-pixel
  // window: the width an image takes over its own width, measured by the page itself.
  double least_figure_scale(const fs::path& page) const {
    const fs::path measured = page.parent_path() / "measured.html";
    std::string html = testing::read_bytes(page);
    html.insert(html.rfind("</body>"),
                "<script>window.addEventListener('load', () => {"
                "let least = Infinity; for (const img of document.images) {"
                "least = Math.min(least, img.getBoundingClientRect().width / img.naturalWidth); }"
                "document.body.setAttribute('data-least-scale', String(least)); });</script>");
    testing::write_bytes(measured, html);
    const testing::ProgramRun dom =
        browse(measured, {"--dump-dom", "--window-size=1400,1000", "--virtual-time-budget=10000"});
    const std::string key = "data-least-scale=\"";
    const std::size_t at = dom.out.find(key);
    EXPECT_NE(at, std::string::npos) << dom.err;
    return at == std::string::npos ? 0 : std::strtod(dom.out.c_str() + at + key.size(), nullptr);
  }

  fs::path chromium_;
  testing::TempDir dir_;
};

TEST_F(Render, OneRunWithAnEpsilonBandShowsItsFiguresWithTickLabelsOfElevenPixelsOrMore) {
  testing::write_plausible_run(dir_.path() / "output", 7.0f, "M", "TF", 50, true);
  const testing::ProgramRun plot =
      testing::run_program(GMIMP_PLOT_EXECUTABLE, {"--epsilon", "2"}, dir_.path());
  ASSERT_EQ(plot.exit_status, 0) << plot.err;
  const fs::path page = dir_.path() / "output" / "plots" / "index.html";

  const testing::PngSummary picture = screenshot(page, "one-run.png", 2200);
  ASSERT_EQ(picture.error, "");
  EXPECT_EQ(picture.width, 1400u);
  // Text alone would leave the page nearly white and grey; the figures' curves and
  // bands bring many coloured pixels.
  EXPECT_GT(picture.non_white, 20000u);
  EXPECT_GT(picture.coloured, 5000u);

  EXPECT_GE(least_figure_scale(page) * tick_label_size, 11.0);
}

TEST_F(Render, AComparisonOfScenariosShowsItsTrellisAndFigures) {
  const fs::path output = dir_.path() / "output";
  for (const float mw : {5.5f, 6.5f, 7.5f})
    testing::write_plausible_run(output, mw, "M", "SS", 40, false);
  const testing::ProgramRun plot =
      testing::run_program(GMIMP_PLOT_EXECUTABLE, {"--compare"}, dir_.path());
  ASSERT_EQ(plot.exit_status, 0) << plot.err;
  const fs::path page = output / "plots" / "index.html";
  const testing::PngSummary picture = screenshot(page, "comparison.png", 2400);
  ASSERT_EQ(picture.error, "");
  EXPECT_GT(picture.coloured, 5000u);
  EXPECT_GE(least_figure_scale(page) * tick_label_size, 11.0);
}

}  // namespace
}  // namespace gmimp::plot
