// The tidy CSV: column layout, the fields' text copied as written, quoting, and the
// rows of a file that is not a result file taken back.
#include "plot/tidy_csv.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "plot/plot_error.h"
#include "plot/plot_run.h"
#include "sample_results.h"
#include "test_support/run_program.h"

namespace gmimp::plot {
namespace {

namespace fs = std::filesystem;

// Takes over the stream: reads it from the start, wherever writing left it, and closes it.
std::string stream_text(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

struct InProcessRun {
  int status = 0;
  std::string out, err;
};

InProcessRun run_in_process(const PlotOptions& options) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  InProcessRun run;
  run.status = run_plots(options, out, err);
  run.out = stream_text(out);
  run.err = stream_text(err);
  return run;
}

// Splits at LF alone, so a CR would stay in the line and show up in comparisons. Text after the
// last LF fails the running test and is not returned.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  EXPECT_EQ(at, text.size()) << "the last line has no line end";
  return lines;
}

// 23 labels; the second holds a comma, as a coefficient table may.
std::array<std::string, 23> labels_with_comma() {
  std::array<std::string, 23> labels = testing::standard_labels();
  labels[1] = "SA(0,05s)";
  return labels;
}

// Field texts written by hand: what gmimp's editors give for these values.
const std::string one = "  0.1000000E+01";
// Builds the 69 values of a record: 23 medians, 23 lower and 23 upper bounds. The first of each
// group and the very last can be chosen, the rest are 1; the final loop stops at 22 to leave room
// for last_high. The fields must be 15 characters wide, like `one`, to keep the columns in place.
std::string values_line(const std::string& first_median, const std::string& first_low,
                        const std::string& first_high, const std::string& last_high) {
  std::string line = first_median;
  for (int i = 1; i < 23; ++i) line += one;
  line += first_low;
  for (int i = 1; i < 23; ++i) line += one;
  line += first_high;
  for (int i = 1; i < 22; ++i) line += one;
  return line + last_high;
}

TEST(TidyCsv, RowsCopyTheFieldTextOfAHandMadeRun) {
  testing::TempDir dir;
  const fs::path folder = dir.path() / "output";
  fs::create_directories(folder);
  const std::string grid = testing::crlf_lines({
      testing::grid_header(labels_with_comma()),
      "  0.1000000E+02" +
          values_line("  0.2345678E+00", "  0.1234567E+00", "  0.4567890E+00", "       Infinity"),
      "  0.2000000E+03" +
          values_line("  0.1234567E-01", " -0.2500000E+01", "            NaN", "  0.9999999E+38"),
  });
  // The grid lines hold a distance and 69 values; the 6.5, M, SS and II of the expected rows stand
  // in this name. Site records carry magnitude, fault and class themselves, and their fourth
  // column is expected empty.
  testing::write_bytes(folder / "GMIMPs_6.5-M-SS-II.dat", grid);
  const std::string sites = testing::crlf_lines({
      testing::sites_header(labels_with_comma()),
      "  6.50 SS    II            25.00000" +
          values_line("  0.3000000E+00", "  0.1500000E+00", "  0.6000000E+00", "  0.2000000E+01"),
      "****** TF    III       ************" +
          values_line("  0.0000000E+00", "***************", "  0.1000000E-44", "  0.1000000E+01"),
  });
  // The second site has asterisks for magnitude, distance and a lower bound, as a too wide number
  // is written. They are expected to come through as text, not to stop the run.
  testing::write_bytes(folder / "GMIMPs_specific_sites_siteclass.dat", sites);

  PlotOptions options;
  options.input = folder;
  options.csv = true;
  options.units = {{"PGA", "g"}, {"SA", "g"}};  // "SA(0,05s)" has no period: no unit
  const InProcessRun run = run_in_process(options);
  ASSERT_EQ(run.status, exit_success) << run.err;

  const std::vector<std::string> rows =
      split_lines(testing::read_bytes(folder / "plots" / "gmimp_results.csv"));
  // A header, then 23 rows per record for two grid lines and two sites: 93 in all.
  ASSERT_EQ(rows.size(), 1u + 2 * 23 + 2 * 23);
  // csv_header includes its line end, which split_lines has removed from the row.
  EXPECT_EQ(rows[0] + "\n", csv_header);
  // Files in name order: the grid file, then the specific-sites file. sigma_ln is
  // ln(upper / median) of the texts: ln(0.4567890 / 0.2345678) = 0.666481...
  const std::pair<std::size_t, const char*> expected[] = {
      {1,
       "GMIMPs_6.5-M-SS-II.dat,,6.5,M,SS,II,0.1000000E+02,PGA,,g,0.2345678E+00,0.1234567E+00,0."
       "4567890E+00,0.66648"},
      {2,
       "GMIMPs_6.5-M-SS-II.dat,,6.5,M,SS,II,0.1000000E+02,\"SA(0,05s)\",,,0.1000000E+01,0."
       "1000000E+01,0.1000000E+01,0.00000"},
      {23,
       "GMIMPs_6.5-M-SS-II.dat,,6.5,M,SS,II,0.1000000E+02,SA(6s),6,g,0.1000000E+01,0.1000000E+01,"
       "Infinity,"},
      {24,
       "GMIMPs_6.5-M-SS-II.dat,,6.5,M,SS,II,0.2000000E+03,PGA,,g,0.1234567E-01,-0.2500000E+01,"
       "NaN,"},
      {46,
       "GMIMPs_6.5-M-SS-II.dat,,6.5,M,SS,II,0.2000000E+03,SA(6s),6,g,0.1000000E+01,0.1000000E+01,"
       "0.9999999E+38,87.49823"},
      {47,
       "GMIMPs_specific_sites_siteclass.dat,1,6.5,,SS,II,25.00000,PGA,,g,0.3000000E+00,0."
       "1500000E+00,0.6000000E+00,0.69315"},
      {69,
       "GMIMPs_specific_sites_siteclass.dat,1,6.5,,SS,II,25.00000,SA(6s),6,g,0.1000000E+01,0."
       "1000000E+01,0.2000000E+01,0.69315"},
      {70,
       "GMIMPs_specific_sites_siteclass.dat,2,******,,TF,III,************,PGA,,g,0.0000000E+00,"
       "***************,0.1000000E-44,"},
  };
  // Records begin at rows 1, 24, 47 and 70, so these rows cover the first and last measure of
  // several records. Sigma is expected empty in rows 23, 24 and 70, where the upper bound is
  // Infinity or NaN or the median is zero. In row 46 it is ln(0.9999999E+38) = 87.49823.
  for (const auto& [row, text] : expected) EXPECT_EQ(rows[row], text) << "row " << row;
}

TEST(TidyCsv, MagnitudesOfBothKindsOfFileAreWrittenAlike) {
  // A grid file's name holds one decimal, a site record two: both give the same text.
  const std::pair<const char*, const char*> cases[] = {
      {"7.0", "7.0"},    {"7.00", "7.0"},      {"6.50", "6.5"}, {"6.25", "6.25"}, {"-1.50", "-1.5"},
      {"10.00", "10.0"}, {"******", "******"}, {"NaN", "NaN"},  {"7", "7"},       {"7.", "7."},
      {"", ""},
  };
  // Only a zero in the second decimal is expected to go: 7.00 becomes 7.0, but 6.25, 7 and the
  // bare 7. stay as they are, and so do texts that are not numbers.
  for (const auto& [field, expected] : cases) EXPECT_EQ(magnitude_text(field), expected) << field;
}

TEST(TidyCsv, SigmaFromTheWrittenValues) {
  // The usual E15.7 texts by their digits, any other spelling by its value: both agree.
  struct Case {
    const char* median;
    const char* upper;
    const char* sigma_ln;
  };
  // The extreme cases need care with precision. As a float, 0.1000000E-44 becomes about 1.4E-45,
  // which would give 103.28 instead of 103.61633, and the ratio of about 1E+83 behind 191.11456 is
  // beyond the float range. An upper bound below the median gives a negative sigma. A median that
  // is not positive, or a value that is not a finite number, gives an empty text.
  const Case cases[] = {
      {"0.2345678E+00", "0.4567890E+00", "0.66648"},
      {"0.1000000E+01", "0.1000000E+01", "0.00000"},
      {"0.1000000E-44", "0.1000000E+01", "103.61633"},
      {"0.1000000E-44", "0.9999999E+38", "191.11456"},
      {"0.2000000E+01", "0.1000000E+01", "-0.69315"},
      {"0.1E+01", "0.2E+01", "0.69315"},
      {"0.1000000E+01", "2", "0.69315"},
      {"0.0000000E+00", "0.1000000E+01", ""},
      {"-0.1000000E+01", "0.1000000E+01", ""},
      {"0.1234567E+00", "Infinity", ""},
      {"NaN", "0.1000000E+01", ""},
      {"0.1000000E+01", "***************", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sigma_ln_text(c.median, c.upper), c.sigma_ln) << c.median << " " << c.upper;
  }
}

TEST(TidyCsv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  const std::pair<const char*, const char*> cases[] = {
      {"PGA", "PGA"}, {"SA(0,1s)", "\"SA(0,1s)\""}, {"a\"b", "\"a\"\"b\""},
      {"", ""},       {"x\ny", "\"x\ny\""},         {"semi;colon", "semi;colon"},
  };
  // Comma, quote and line feed call for quoting, and inner quotes are doubled; a semicolon does
  // not separate fields here. The function appends, so each case starts with an empty string.
  for (const auto& [field, expected] : cases) {
    std::string out;
    append_csv_field(out, field);
    EXPECT_EQ(out, expected);
  }
}

TEST(TidyCsv, RowsOfAFileThatIsNotAResultFileAreTakenBack) {
  testing::TempDir dir;
  const fs::path folder = dir.path() / "results";
  fs::create_directories(folder);
  // Enough lines that rows reach the disk before the bad last line is met.
  const std::vector<float> grid = testing::log_grid(1.0f, 200.0f, 2500);
  std::string bad = testing::plausible_grid_file(6.5f, "I", grid);
  // A full line is 70 fields of 15 characters, 1050, plus CR LF. Taking off 40 leaves 1012, the
  // length named in the expected message; the line number 2501 is the header plus 2500 distances.
  bad.resize(bad.size() - 40);  // the last line loses 38 characters and its CR LF
  bad += "\r\n";
  testing::write_bytes(folder / "GMIMPs_6.5-A-SS-I.dat", bad);
  // This file is sound and comes after the bad one in name order, so its rows have to be written
  // after the earlier ones were withdrawn.
  testing::write_bytes(folder / "GMIMPs_6.5-M-SS-I.dat",
                       testing::plausible_grid_file(6.5f, "I", testing::log_grid(1.0f, 200.0f, 3)));

  PlotOptions options;
  options.input = folder;
  // Given here, the output directory replaces the "plots" folder inside the input that the first
  // test reads from.
  options.out = dir.path() / "figures";
  options.csv = true;
  const InProcessRun run = run_in_process(options);
  // One bad file is enough for the error status, even though the other file's rows are still
  // delivered.
  EXPECT_EQ(run.status, exit_data_error);
  EXPECT_NE(run.err.find("gmimp-plot: GMIMPs_6.5-A-SS-I.dat: line 2501: 1012 characters"),
            std::string::npos)
      << run.err;

  const std::string csv = testing::read_bytes(dir.path() / "figures" / "gmimp_results.csv");
  const std::vector<std::string> rows = split_lines(csv);
  // Three distances of the sound file remain, 23 rows each, directly below the header.
  ASSERT_EQ(rows.size(), 1u + 3 * 23);
  EXPECT_EQ(csv.find("GMIMPs_6.5-A-SS-I.dat"), std::string::npos);
  // rfind with position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(rows[1].rfind("GMIMPs_6.5-M-SS-I.dat,,6.5,M,SS,I,0.1000000E+01,PGA,", 0), 0u)
      << rows[1];
}

}  // namespace
}  // namespace gmimp::plot
