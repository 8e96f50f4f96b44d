// The files gmimp-plot may remove from its output folder: only those of its own names
// that begin as it writes them, never a link, a folder or another file.
#include "plot/output_files.h"

#include <gtest/gtest.h>

#include "plot/figure_style.h"
#include "sample_results.h"
#include "test_support/run_program.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;

TEST(OutputFiles, NamesOfFigures) {
  // The measure index counts from zero, the number in the name from one, in two digits.
  EXPECT_EQ(measure_figure_name("7.0-M-TF", 0, "PGA"), "7.0-M-TF_01_PGA.svg");
  EXPECT_EQ(measure_figure_name("7.0-M-TF", 16, "SA(1s)"), "7.0-M-TF_17_SA_1s.svg");
  // A label with no usable character leaves nothing after the number, not even an underscore.
  EXPECT_EQ(measure_figure_name("x", 22, "()"), "x_23.svg");
  EXPECT_EQ(spectra_figure_name("7.0-M-TF_2"), "7.0-M-TF_2_spectra.svg");
  EXPECT_EQ(sites_figure_name(1, "PGV"), "specific_sites_02_PGV.svg");
  // A name passes with something before the number, and a two-digit number from 01 to 23. So 00,
  // 24 and a lone 1 are refused, as is a blank in the scenario.
  const std::pair<const char*, bool> cases[] = {
      {"7.0-M-TF_01_PGA.svg", true},  {"7.0-M-TF_older1_23.svg", true},
      {"7.0-M-TF_spectra.svg", true}, {"specific_sites_17_SA_1s.svg", true},
      {"7.0-M-TF_24_X.svg", false},   {"7.0-M-TF_00.svg", false},
      {"_spectra.svg", false},        {"7.0-M-TF_01_PGA.svg.orig", false},
      {"7.0 M_01.svg", false},        {"01_PGA.svg", false},
      {"index.html", false},          {"7.0-M-TF_1_PGA.svg", false},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(is_figure_name(name), expected) << name;
}

// Name and beginning must both match: the table has foreign bytes under a figure's name, and a
// genuine SVG under a name that is not one.
TEST(OutputFiles, OnlyWhatGmimpPlotWroteIsRemoved) {
  testing::TempDir dir;
  const fs::path d = dir.path();
  const std::string own_svg = svg_start(10, 10) + std::string(svg_end);
  struct File {
    const char* name;
    std::string bytes;
    bool removed;
  };
  // A shorter file passes if it is a prefix of the expected beginning. "file,mw,ev" is one and
  // goes; "file,mw,ev,x" departs from it at the eleventh character and stays.
  const File files[] = {
      {"7.0-M-TF_01_PGA.svg", own_svg, true},
      {"specific_sites_01_PGA.svg", own_svg, true},
      {"index.html",
       "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       "<title>gmimp results: x</title>",
       true},
      {"gmimp_results.csv",
       "file,mw,event_type,fault_type,site_class,rrup,measure,median,"
       "median_minus_sigma,median_plus_sigma\n",
       true},
      {"7.0-M-TF_02_PGV.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", false},
      {"notes_01.svg", "<?xml version=\"1.0\"?><svg/>", false},
      {"copy_of_spectra.svg.bak", own_svg, false},
      {"gmimp_results.csv.bak", "file,site,mw\n", false},
      {"other.html", "<!DOCTYPE html>\n<html lang=\"en\">", false},
      // Empty, or cut short within the beginning: what an interrupted write leaves.
      {"7.0-M-TF_05_SA.svg", "", true},
      {"7.0-M-TF_06_SA.svg", own_svg.substr(0, 30), true},
      {"7.0-M-TF_07_SA.svg", own_svg.substr(0, 120), true},
      {"compare_I_01_PGA.csv", "file,mw,ev", true},
      {"7.0-M-TF_08_SA.svg",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
       "width=\"9\" height=\"9\"><circle r=\"3\"/></svg>",
       false},
      {"compare_I_02_PGV.csv", "file,mw,ev,x\n", false},
  };
  for (const File& f : files) testing::write_bytes(d / f.name, f.bytes);
  // Left empty on purpose: std::filesystem::remove deletes an empty folder, so the type of the
  // entry has to be checked first.
  fs::create_directory(d / "7.0-M-TF_03_SA.svg");  // a folder of a figure's name
  testing::TempDir elsewhere;
  testing::write_bytes(elsewhere.path() / "target.svg", own_svg);
  // The target has a genuine beginning, so reading through the link would find a match; the link
  // must be recognised as one before its bytes count.
  fs::create_symlink(elsewhere.path() / "target.svg", d / "7.0-M-TF_04_SA.svg");

  std::vector<std::string> problems;
  remove_earlier_output(d, {}, problems);
  // Files left alone are not reported as problems.
  EXPECT_TRUE(problems.empty());
  for (const File& f : files) EXPECT_EQ(!fs::exists(d / f.name), f.removed) << f.name;
  EXPECT_TRUE(fs::is_directory(d / "7.0-M-TF_03_SA.svg"));
  // is_symlink looks at the link itself, whereas exists would follow it to the target.
  EXPECT_TRUE(fs::is_symlink(d / "7.0-M-TF_04_SA.svg"));
  EXPECT_TRUE(fs::exists(elsewhere.path() / "target.svg"));
}

}  // namespace
}  // namespace gmimp::plot
