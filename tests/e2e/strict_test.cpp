// --strict seen from outside: a run with a warning about its inputs ends like a refused
// one, with exit status 3, after its inputs are read and before any result file; a run
// without warnings, and every run without --strict, goes as it always did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {

constexpr std::string_view control_path = "input/Variables.ctl";
constexpr std::string_view table_path = "input/Coefficients_Rrup_Siteclass.txt";
constexpr int strict_refusal_status = 3;

// A missing folder and an empty one both count as no result. The order of the two tests matters,
// because is_empty throws when the path does not exist.
bool output_is_empty(const WorkDir& dir) {
  const std::filesystem::path output = dir.path() / "output";
  return !std::filesystem::exists(output) || std::filesystem::is_empty(output);
}

// Input files that each give one warning (or, for the sites, two).
struct WarnedInputs {
  const char* what;
  std::string control;
  // The default lets a row that only changes the control file leave the table out.
  std::string table = zero_coefficient_table();
  std::size_t warnings = 1;
};

// The edits below search for exact text of the fixtures. If that text changes, find returns npos
// and replace or erase throws, so a row cannot quietly lose its fault.
std::vector<WarnedInputs> warned_inputs() {
  const GridControl sites{.iflag_specific_sites = "1"};
  std::string one_more_value = zero_coefficient_table();
  // A replacement of length 0 is an insertion: the value goes in front of the line feed before c6
  // and becomes the 24th of the c5 line.
  one_more_value.replace(one_more_value.find("\nc6"), 0, " 0.5");
  std::string comma_in_c4 = zero_coefficient_table();
  // As the comma separates values, "-0,3" reads as the two values -0 and 3, and the line again
  // holds one more than it should.
  comma_in_c4.replace(comma_in_c4.find("c4 0.0"), 6, "c4 -0,3");
  std::string caption_missing =
      control_file(sites, site_list(1, {"7.0 SS M II 12.0", "6.5 NF A II 60.0"}));
  const std::string_view caption = "  caption of the site list\n";
  // The list announces one site but holds two lines, so a site line is still left to read once
  // another has been taken in place of the caption.
  caption_missing.erase(caption_missing.find(caption), caption.size());
  // In the first row the site without a distance takes 6.5 from the line below, and the third line
  // then serves as the second site. The last row has to name the table, although it is the
  // default, because the members are filled in order and the number of warnings comes after it.
  return {
      {"a site that takes its distance from the next line",
       control_file(sites, site_list(2, {"7.0 SS M II", "6.5 NF A II 60.0", "5.5 U M II 8.0"}))},
      {"a site beyond n_specific_sites",
       control_file(sites, site_list(1, {"7.0 SS M II 12.0", "6.5 NF A II 60.0"}))},
      {"a caption line of the site list missing", caption_missing},
      {"three site classes on one line", control_file({.site_classes = {"I II III", "II", "III"}})},
      {"a coefficient line with one value more", control_file({}), one_more_value},
      {"a decimal comma in Mw", control_file({.Mw = "6,5"})},
      {"a decimal comma in a coefficient line", control_file({}), comma_in_c4},
      {"a site outside the range of application",
       control_file(sites, site_list(1, {"8.5 SS M II 12.0"}))},
      {"a byte-order mark in the coefficient table", control_file({}),
       "\xEF\xBB\xBF" + zero_coefficient_table()},
      {"a site with one value more and a decimal comma in the next",
       control_file(sites, site_list(2, {"7.0 SS M II 12.0 13.0", "6.5 NF A II 6,5"})),
       zero_coefficient_table(), 2},
  };
}

// The same inputs serve both runs; with strict false the option is left off and the run gives the
// baseline to compare with.
RunResult run_strict(const WorkDir& dir, const WarnedInputs& inputs, bool strict) {
  dir.write(control_path, inputs.control);
  dir.write(table_path, inputs.table);
  RunOptions options;
  if (strict) options.arguments = {"--strict"};
  return dir.run(options);
}

// Counts the prefix of a warning, not lines as such. The closing message of a strict run starts
// with "gmimp: --strict: " and so is not counted.
std::size_t warning_lines(const std::string& err) {
  std::size_t count = 0;
  for (std::size_t at = err.find("gmimp: warning: "); at != std::string::npos;
       at = err.find("gmimp: warning: ", at + 1)) {
    ++count;
  }
  return count;
}

// Every row runs twice in folders of its own. The plain run proves that the inputs are good enough
// to succeed and give the expected number of warnings, so the strict run can have failed only
// because of them.
TEST(Strict, EachWarningEndsTheRunWithStatus3BeforeAnyResultFile) {
  for (const WarnedInputs& inputs : warned_inputs()) {
    WorkDir plain_dir;
    const RunResult plain = run_strict(plain_dir, inputs, false);
    EXPECT_EQ(plain.exit_status, 0) << inputs.what << plain.err;
    EXPECT_EQ(warning_lines(plain.err), inputs.warnings) << inputs.what << plain.err;

    WorkDir dir;
    const RunResult strict = run_strict(dir, inputs, true);
    EXPECT_EQ(strict.exit_status, strict_refusal_status) << inputs.what;
    EXPECT_EQ(strict.out, opening_lines() + std::string(pause_prompt)) << inputs.what;
    // The same warnings, then the line that says why the run ends.
    std::string warned = plain.err;
    // Warnings name files by full path, and the two runs have different folders. Exchanging the
    // path of the input folder covers the control file and the table alike.
    const std::string plain_input = expected_full_path(plain_dir, "input");
    for (std::size_t at = warned.find(plain_input); at != std::string::npos;
         at = warned.find(plain_input, at)) {
      // The search resumes at the text just put in, so the loop ends only because the new path
      // does not contain the old one.
      warned.replace(at, plain_input.size(), expected_full_path(dir, "input"));
    }
    const std::string count = std::to_string(inputs.warnings);
    // The whole error output is compared, so a repeated warning or a further message would fail
    // here too.
    EXPECT_EQ(strict.err, warned + "gmimp: --strict: the run ends on the " + count +
                              (inputs.warnings == 1 ? " warning" : " warnings") +
                              " above; no result file is written\r\n")
        << inputs.what;
    EXPECT_TRUE(output_is_empty(dir)) << inputs.what;
  }
}

// Text after the magnitude gives no warning even with a comma in it. The byte-order mark of the
// control file is reported, yet the run goes on, so not every line with the warning prefix counts
// for --strict.
TEST(Strict, ARunWithoutWarningsOrWithAHarmlessOneGoesAsWithoutIt) {
  const struct {
    const char* what;
    std::string control;
    std::string err;  // with FILE for the control file's full path
  } cases[] = {
      {"no warning", control_file({.Mw = "6.5  Mw, 4.0 to 7.8"}), ""},
      {"a byte-order mark in the control file, in the record that is skipped",
       "\xEF\xBB\xBF" + control_file({}),
       "gmimp: warning: FILE begins with a UTF-8 byte-order mark (bytes EF BB BF); it stands in"
       " record 1, which is skipped, and changes nothing\r\n"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write(table_path, zero_coefficient_table());
    dir.write(control_path, c.control);
    const RunResult run = dir.run({.arguments = {"--strict"}});
    EXPECT_EQ(run.exit_status, 0) << c.what;
    EXPECT_EQ(run.out, opening_lines() + closing_lines()) << c.what;
    std::string err = c.err;
    // The row without a warning has no FILE in it, and replace would throw on npos.
    if (const std::size_t at = err.find("FILE"); at != std::string::npos) {
      err.replace(at, 4, expected_full_path(dir, control_path));
    }
    EXPECT_EQ(run.err, err) << c.what;
    // III is the last of the three site classes, so its file shows that the run got past the
    // earlier ones.
    EXPECT_TRUE(dir.exists("output/GMIMPs_6.5-M-SS-III.dat")) << c.what;
  }
}

// A refusal or a failure found while the inputs are read ends the run as it always did,
// warnings or not.
TEST(Strict, ARefusalOrAFailureKeepsItsEnding) {
  const struct {
    const char* what;
    std::string control;
    int status;
  } cases[] = {
      {"a decimal comma, then Rrup_max out of range",
       control_file({.Mw = "6,5", .Rrup_max = "300"}), 1},
      {"three site classes on one line, then a word for No.dis1",
       control_file({.site_classes = {"I II III", "II", "III"}, .No_dis1 = "many"}), 59},
  };
  // The warning comes from an earlier entry than the one that ends the run, so it is already due
  // when the run stops. The count of warnings is judged only after all inputs are read, which
  // these runs do not reach: the status stays 1 or 59, and the error output does not mention the
  // option.
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write(table_path, zero_coefficient_table());
    dir.write(control_path, c.control);
    const RunResult run = dir.run({.arguments = {"--strict", "--no-pause"}});
    EXPECT_EQ(run.exit_status, c.status) << c.what;
    EXPECT_EQ(run.err.find("--strict"), std::string::npos) << c.what;
    EXPECT_EQ(warning_lines(run.err), 1u) << c.what;
  }
}

}  // namespace
}  // namespace gmimp::testing
