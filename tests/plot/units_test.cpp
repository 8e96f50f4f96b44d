// Units of the measures: which --unit applies to which label, and where the unit shows
// (axes, captions, the CSV), or that it is not known.
#include <gtest/gtest.h>

#include "plot/command_line.h"
#include "plot/measure_units.h"
#include "plot/plot_error.h"
#include "sample_results.h"
#include "test_support/run_program.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;

TEST(Units, ChoicesAreReadAsLabelEqualsUnit) {
  struct Case {
    const char* text;
    bool ok;
    const char* label;
    const char* unit;
  };
  // The label must itself be allowed to hold "=": "Sa(T=3.0)=g" splits into "Sa(T=3.0)" and "g".
  // An empty label, an empty unit or no "=" gives no choice at all.
  const Case cases[] = {
      {"PGA=g", true, "PGA", "g"},
      {"Sa(T=3.0)=g", true, "Sa(T=3.0)", "g"},  // split at the last "="
      {"PGV=cm/s", true, "PGV", "cm/s"},
      {"=g", false, "", ""},
      {"PGA=", false, "", ""},
      {"PGA", false, "", ""},
  };
  for (const Case& c : cases) {
    const std::optional<UnitChoice> choice = parse_unit_choice(c.text);
    ASSERT_EQ(choice.has_value(), c.ok) << c.text;
    // A refused text yields an empty optional, so it must not be dereferenced below.
    if (!c.ok) continue;
    EXPECT_EQ(choice->label, c.label);
    EXPECT_EQ(choice->unit, c.unit);
  }
}

TEST(Units, AChoiceForALabelBeatsOneForItsFamily) {
  const std::vector<UnitChoice> choices = {{"SA", "g"},      {"SA(1s)", "m/s2"}, {"pga", "G"},
                                           {"PSA", "cm/s2"}, {"PGV", "in/s"},    {"PGV", "cm/s"}};
  // Letter case does not matter ("pga" serves PGA), and of two choices for one label the later
  // wins, so PGV is in cm/s. SA serves SA(0.1s) and sa0.5, but neither SAX(1s) nor the zero period
  // of SA(0s).
  const std::pair<const char*, const char*> cases[] = {
      {"SA(0.1s)", "g"}, {"SA(1s)", "m/s2"}, {"sa0.5", "g"},  {"PGA", "G"},   {"PSA_1.0", "cm/s2"},
      {"PGV", "cm/s"},   {"SA", "g"},        {"SAX(1s)", ""}, {"SA(0s)", ""}, {"Arias", ""},
  };
  for (const auto& [label, unit] : cases) EXPECT_EQ(unit_of(label, choices), unit) << label;
}

TEST(Units, CommandLinesWithUnits) {
  // In "--unit=PGV=cm/s" the first "=" ends the option's name and the rest is the choice. Choices
  // keep the order of the command line, so this one is at index 2.
  const CommandLine ok = parse_command_line({"--unit", "PGA=g", "-u", "SA=g", "--unit=PGV=cm/s"});
  ASSERT_EQ(ok.options.units.size(), 3u);
  EXPECT_EQ(ok.options.units[2].label, "PGV");
  EXPECT_EQ(ok.options.units[2].unit, "cm/s");
  for (const std::vector<std::string_view>& bad :
       {std::vector<std::string_view>{"--unit"}, {"--unit", "PGA"}, {"--unit=PGA="}}) {
    EXPECT_FALSE(parse_command_line(bad).usage_error.empty());
  }
}

TEST(Units, ShownOnAxesInCaptionsAndInTheCsv) {
  testing::TempDir dir;
  testing::write_plausible_run(dir.path() / "output", 7.0f, "M", "TF", 10, true);
  const testing::ProgramRun run = testing::run_program(
      GMIMP_PLOT_EXECUTABLE, {"--csv", "--unit", "SA=g", "--unit", "PGV=cm/s"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const fs::path plots = dir.path() / "output" / "plots";
  // The ">" and "</text>" pin the whole title. PGA has no unit here, so its axis says so, and the
  // spectra, which include PGA beside SA, must name both units.
  const std::pair<const char*, const char*> titles[] = {
      {"7.0-M-TF_01_PGA.svg", ">PGA (units of the coefficient table)</text>"},
      {"7.0-M-TF_02_PGV.svg", ">PGV (cm/s)</text>"},
      {"7.0-M-TF_17_SA_1s.svg", ">SA(1s) (g)</text>"},
      {"7.0-M-TF_spectra.svg",
       ">Median SA (mixed units: units of the coefficient table; g)</text>"},
      {"specific_sites_01_PGA.svg", ">PGA (units of the coefficient table)</text>"},
  };
  for (const auto& [file, title] : titles) {
    EXPECT_NE(testing::read_bytes(plots / file).find(title), std::string::npos) << file;
  }
  const std::string html = testing::read_bytes(plots / "index.html");
  EXPECT_NE(html.find("<figcaption>PGV (cm/s) against rupture distance"), std::string::npos);
  const std::string csv = testing::read_bytes(plots / "gmimp_results.csv");
  // The line break in front ties the match to the start of a row. After the label come the period
  // and the unit: both are empty for PGA, while SA(0.04s) has 0.04 and g.
  EXPECT_NE(csv.find("\nGMIMPs_7.0-M-TF-I.dat,,7.0,M,TF,I,0.1000000E+01,PGV,,cm/s,"),
            std::string::npos);
  EXPECT_NE(csv.find("\nGMIMPs_7.0-M-TF-I.dat,,7.0,M,TF,I,0.1000000E+01,PGA,,,"),
            std::string::npos);
  EXPECT_NE(csv.find(",SA(0.04s),0.04,g,"), std::string::npos);

  // This run writes into the same plots folder, so the spectra read next are its own. With PGA in
  // g too, the title names a single unit.
  const testing::ProgramRun same = testing::run_program(
      GMIMP_PLOT_EXECUTABLE, {"--unit", "SA=g", "--unit", "PGA=g"}, dir.path());
  ASSERT_EQ(same.exit_status, 0) << same.err;
  EXPECT_NE(testing::read_bytes(plots / "7.0-M-TF_spectra.svg").find(">Median SA (g)</text>"),
            std::string::npos);
}

}  // namespace
}  // namespace gmimp::plot
