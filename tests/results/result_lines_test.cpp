// The two directions of the result format against each other and against independent
// references: fields made by the program's editors read back as the binary32 numbers
// nearest to their text (the C library's strtof, correctly rounded, is the reference),
// headers and site fields made as an editing of their own (snprintf) makes them, and
// the writers' own files read back value by value.
#include "results/result_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>

#include "model/prediction.h"
#include "model/scenario_terms.h"
#include "platform/text_file.h"
#include "results/grid_file.h"
#include "results/result_reading.h"
#include "results/sites_file.h"
#include "sample_results.h"

namespace gmimp {
namespace {

namespace fs = std::filesystem;
namespace samples = plot::testing;

// Comparing bit patterns tells -0 from 0 and one subnormal from its neighbour; == on floats would
// let the sign of a zero pass.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The binary32 nearest to a decimal text, by the C library.
float nearest(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// Each field is read as it stands in a file, leading blanks included, and checked against strtof
// on a plain spelling of the same number. The spelling is separate because strtof does not take
// forms such as "0.1234567+100", with no E, or "+1.5D+02".
TEST(ResultLines, EveryFormOfAFieldReadsAsItsNearestBinary32) {
  struct Case {
    const char* field;
    const char* decimal;  // the same number for strtof; nullptr: not a number
  };
  const Case cases[] = {
      {"  0.1234567E+02", "0.1234567E+02"},
      {" -0.2500000E+01", "-2.5"},
      {"  0.0000000E+00", "0"},
      {"  0.1234560E-03", "0.000123456"},
      {"  0.1234568E+08", "12345680"},
      {"  0.1000000E-37", "1e-38"},  // beyond the fast path's scales
      {"  0.1000000E-44", "1e-45"},  // a subnormal
      {"  0.3402823E+39", "3.402823e38"},
      {"  0.7038531E-25", "0.7038531E-25"},  // its nearest double is on the other side
      {"  0.6710890E+08", "67108900"},       // half-way between two binary32: to even
      {"  0.6710891E+08", "67108910"},
      {"  0.1234567+100", "1.234567e99"},    // beyond binary32: an infinity
      {"  0.1234567-100", "1.234567e-101"},  // and a zero
      {"  6.50", "6.5"},
      {"-12.35", "-12.35"},
      {"   150.00000", "150"},
      {" 99999.99219", "99999.99219"},
      {"+1.5D+02", "150"},
      {"1.5e-2", "0.015"},
      {".5", "0.5"},
      {"5.", "5"},
      {"       Infinity", "inf"},
      {"  -Inf", "-inf"},
      {"  0.12x4567E+02", nullptr},
      {"               ", nullptr},
      {"  1.0 E+02", nullptr},
      {"  1.0E", nullptr},
      {"  1.0E+02x", nullptr},
      {"  .E+02", nullptr},
      {"  1.0Q+02", nullptr},
  };
  for (const Case& c : cases) {
    // A marker that no case contains: a refused field must leave the caller's value untouched, so
    // -7 has to be there still after a false return.
    float value = -7.0f;
    const bool read = read_number_field(c.field, value);
    ASSERT_EQ(read, c.decimal != nullptr) << c.field;
    if (c.decimal == nullptr) {
      EXPECT_EQ(value, -7.0f) << c.field;
      continue;
    }
    EXPECT_EQ(bits(value), bits(nearest(c.decimal))) << c.field;
  }
  // NaN fields stand apart from the table because a NaN has no single bit pattern to compare.
  // Asterisks of whatever number count as read, not as refused. The value starts at 0, so the NaN
  // can only come from the call.
  for (const char* field : {"            NaN", "***************", "******", "*", "nan"}) {
    float value = 0;
    EXPECT_TRUE(read_number_field(field, value)) << field;
    EXPECT_TRUE(std::isnan(value)) << field;
  }
}

TEST(ResultLines, SevenDigitDecimalsOfEveryScaleReadAsTheirNearestBinary32) {
  // The fast path (scales 10^-10 to 10^10) and the general path, both signs.
  std::mt19937 random(24);
  // The first digit is never 0, so each field carries seven significant digits.
  std::uniform_int_distribution<int> digits(1000000, 9999999);
  char field[32];
  // The exponents run past both ends of binary32: 0.5E-45 is less than half the smallest subnormal
  // and reads as 0, while 0.9999999E+39 lies above the largest finite number and reads as an
  // infinity.
  for (int exponent = -45; exponent <= 39; ++exponent) {
    for (int k = 0; k < 400; ++k) {
      const bool negative = k % 2 == 1;
      // For digits 1234567, exponent -5 and an odd k this gives " -0.1234567E-05", 15 characters
      // with the sign next to the zero.
      std::snprintf(field, sizeof field, "%s0.%07dE%c%02d", negative ? " -" : "  ", digits(random),
                    exponent < 0 ? '-' : '+', std::abs(exponent));
      float value = 0;
      ASSERT_TRUE(read_number_field(field, value)) << field;
      ASSERT_EQ(bits(value), bits(nearest(field))) << field;
    }
  }
}

TEST(ResultLines, MadeValueFieldsAreTheIndependentEditingAndReadBackToTheirText) {
  std::mt19937 random(7);
  // Whole numbers below 2^24 are exact in binary32, so 12345675 and 12345665 lie exactly half-way
  // between two seven-digit decimals. They show whether both editings break ties the same way,
  // once after an odd digit and once after an even one.
  std::vector<float> values = {0.0f,
                               -0.0f,
                               1.0f,
                               0.5f,
                               12345675.0f,
                               12345665.0f,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
  // Random bit patterns, unlike random numbers from a range, reach subnormals and huge values as
  // often as ordinary ones. The cast is needed because the generator's result type may be wider
  // than 32 bits, and bit_cast wants equal sizes.
  for (int k = 0; k < 200000; ++k) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isnan(v)) values.push_back(v);
  }
  // The field has no room for a terminating zero, so the text below is built with an explicit
  // length.
  char field[layout::value_width];
  for (const float v : values) {
    put_value_field(field, v);
    const std::string text(field, sizeof field);
    ASSERT_EQ(text, samples::e15_7(v)) << v;
    float read = 0;
    ASSERT_TRUE(read_number_field(text, read)) << text;
    // The reference is the text and not v: seven digits do not always identify a binary32, so the
    // number read back may rightly differ from the one written.
    ASSERT_EQ(bits(read), bits(nearest(text))) << text;
  }
}

// Lines are made in place, compared with the independent editing and then read back, so an error
// that the maker and the reader share still shows against the samples.
TEST(ResultLines, HeadersAndSiteFieldsAreMadeAsTheyAreReadBack) {
  samples::Labels labels = samples::standard_labels();
  labels[0] = "EXACTLY15CHARSX";               // runs into the next label
  labels[1] = "A LABEL OF MORE THAN FIFTEEN";  // cut at 15
  labels[2] = "";                              // blanks only
  // The views own no characters: labels must stay alive and unchanged until both headers are made.
  std::array<std::string_view, layout::measures_per_block> views;
  for (std::size_t i = 0; i < views.size(); ++i) views[i] = labels[i];

  // The line gets its full length first, since put_header writes into it. A '?' left over marks a
  // byte that was not written.
  std::string grid(header_length(ResultKind::grid), '?');
  put_header(grid.data(), ResultKind::grid, views);
  EXPECT_EQ(grid, samples::grid_header(labels));
  std::string sites(header_length(ResultKind::sites), '?');
  put_header(sites.data(), ResultKind::sites, views);
  EXPECT_EQ(sites, samples::sites_header(labels));

  // An empty text from the reader means that the line was accepted. Label 0 fills its 15 columns
  // with no blank before label 1, so the reader can only part them by position. Label 22 shows
  // that the labels after the altered ones are still found in their places.
  for (const std::string& line : {grid, sites}) {
    ResultHeader header;
    ASSERT_EQ(read_header_line(line, header), "");
    EXPECT_EQ(header.kind, line == grid ? ResultKind::grid : ResultKind::sites);
    EXPECT_EQ(header.labels[0], "EXACTLY15CHARSX");
    EXPECT_EQ(header.labels[1], "A LABEL OF MORE");
    EXPECT_EQ(header.labels[2], "");
    EXPECT_EQ(header.labels[22], "SA(6s)");
  }

  samples::Values values{};
  for (int k = 0; k < layout::values_per_record; ++k) values[k] = 0.001f * static_cast<float>(k);
  std::string line(record_length(ResultKind::sites), '?');
  // The distance is too long for its field: 1234567.00000 takes 13 characters where 12 are there,
  // so asterisks are expected, and they read back as NaN below.
  put_site_fields(line.data(), 6.45f, "TF", "III", 1234567.0f);
  for (int k = 0; k < layout::values_per_record; ++k) {
    put_value_field(line.data() + value_offset(ResultKind::sites, k), values[k]);
  }
  EXPECT_EQ(line, samples::sites_line(6.45f, "TF", "III", 1234567.0f, values));
  // The value blocks as one row of fields, as the writers make them.
  std::string row = line;
  // Only the value part is blotted out again, so put_value_fields has to fill all of it to match
  // the line made field by field.
  std::fill(row.begin() + value_offset(ResultKind::sites, 0), row.end(), '?');
  put_value_fields(row.data() + value_offset(ResultKind::sites, 0), values);
  EXPECT_EQ(row, line);
  ResultRecord record;
  ASSERT_EQ(read_data_line(ResultKind::sites, line, record), "");
  EXPECT_EQ(record.mw, nearest("6.45"));
  EXPECT_TRUE(std::isnan(record.rrup));  // a field of asterisks
  EXPECT_EQ(record.fault_type, "TF");
  EXPECT_EQ(record.site_class, "III");
  // The magnitude comes back as text without the blanks that pad it to six columns.
  EXPECT_EQ(sites_mw_text(line), "6.45");
}

// Reading what grid_result_file and sites_result_file wrote: every field the binary32
// nearest to the 7 significant digits of the value the model computed.
class WrittenFilesTest : public ::testing::Test {
 protected:
  // The result files go to "output" under the current folder, so the test moves into a folder of
  // its own that already has one. The current folder belongs to the whole process: tests of this
  // fixture cannot run side by side in threads.
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("gmimp-written-" + std::to_string(::getpid()));
    fs::create_directories(folder_ / "output");
    previous_ = fs::current_path();
    fs::current_path(folder_);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coefficient(-0.6f, 0.6f);
    table_.K = 21;
    for (int i = 0; i < n_measures; ++i) {
      table_.label[i] = Code::from(samples::standard_labels()[i]);
    }
    for (int k = 0; k < table_.K * n_measures; ++k) table_.values.push_back(coefficient(random));
  }
  // The old folder is restored before the removal, because some systems refuse to delete the
  // current folder and later tests would otherwise start in one that is gone.
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  // Collects what the reader reports. The codes are copied within on_record because the views in
  // the kept records may dangle once the reader goes on; compare fault_types and site_classes, not
  // the same members of records.
  struct Lines : RecordSink {
    ResultHeader header;
    std::vector<ResultRecord> records;
    std::vector<std::string> fault_types, site_classes;  // the record's views are the reader's
    void on_header(const ResultHeader& h) override { header = h; }
    void on_record(const ResultRecord& r) override {
      records.push_back(r);
      fault_types.emplace_back(r.fault_type);
      site_classes.emplace_back(r.site_class);
    }
  };

  // A problem is reported with EXPECT because ASSERT needs a function that returns void. The
  // records read so far are still returned, so callers must check their number before they index
  // them.
  Lines read(const std::string& name) const {
    Lines lines;
    const ReadProblem problem = read_result_file(folder_ / "output" / name, lines);
    EXPECT_TRUE(problem.ok()) << problem.text(name);
    return lines;
  }

  // Each value read is the nearest binary32 to the independent editing of the
  // computed one.
  void expect_values(const ResultRecord& record, float Mw, float R, const Code& event,
                     const Code& fault, const Code& site_class) const {
    // The values are computed anew from the unrounded magnitude and distance, not from those read
    // back, which have lost digits in the file. A failed ASSERT leaves only this function, and the
    // caller's loop goes on.
    ScenarioTerms terms;
    ASSERT_TRUE(prepare_scenario(table_, Mw, event, fault, site_class, terms).goes_on());
    std::array<OutputValues, n_measures> computed;
    line_values(terms, R, computed);
    for (int i = 0; i < n_measures; ++i) {
      const float written[] = {computed[i].median, computed[i].median_minus_sigma,
                               computed[i].median_plus_sigma};
      for (int block = 0; block < 3; ++block) {
        // A record holds all medians, then all values minus sigma, then all plus sigma: measure 2
        // of the second block is at n_measures + 2. The order of written must match these blocks.
        const float read = record.values[i + block * n_measures];
        const std::string text = samples::e15_7(written[block]);
        ASSERT_EQ(bits(read), bits(nearest(text))) << text << " at line " << record.line_number;
      }
    }
  }

  CoefficientTable table_;
  fs::path folder_, previous_;
};

TEST_F(WrittenFilesTest, GridFileReadsBackAsItsLabelsDistancesAndValues) {
  ControlValues control;
  control.Mw = 6.45f;
  control.event_type = Code::from("M");
  control.fault_type = Code::from("SS");
  const std::vector<float> grid = {1.0f, 3.3f, 47.25f, 200.0f};
  TextFile file;
  ASSERT_TRUE(
      write_result_file(file, grid_result_file(table_, control, grid, Code::from("II"))).goes_on());
  // The magnitude in the name has one decimal: the binary32 nearest to 6.45 lies just below it, so
  // the name says 6.4 and not 6.5.
  const Lines lines = read("GMIMPs_6.4-M-SS-II.dat");
  EXPECT_EQ(lines.header.kind, ResultKind::grid);
  EXPECT_EQ(lines.header.labels, samples::standard_labels());
  ASSERT_EQ(lines.records.size(), grid.size());
  for (std::size_t j = 0; j < grid.size(); ++j) {
    EXPECT_EQ(lines.records[j].rrup, nearest(samples::e15_7(grid[j])));
    expect_values(lines.records[j], control.Mw, grid[j], control.event_type, control.fault_type,
                  Code::from("II"));
  }
}

TEST_F(WrittenFilesTest, SitesFileReadsBackAsItsSitesAndValues) {
  struct Entry {
    float Mw, Rrup;
    const char *fault, *event, *site_class;
  };
  // The magnitudes and distances fit their fields of two and five decimals, so no field turns into
  // asterisks.
  const Entry entries[] = {{6.5f, 25.0f, "SS", "M", "II"},
                           {5.0f, 120.5f, "TF", "A", "III"},
                           {7.8f, 0.75f, "U", "M", "I"}};
  SiteList sites;
  for (const Entry& e : entries) {
    // The codes go in as event, fault, site class, while Entry lists the fault first. All three
    // are of type Code, so the compiler would not notice a swap.
    sites.push_back(
        {e.Mw, e.Rrup,
         code_lines(Code::from(e.event), Code::from(e.fault), Code::from(e.site_class))});
  }
  TextFile file;
  ASSERT_TRUE(write_result_file(file, sites_result_file(table_, sites)).goes_on());
  const Lines lines = read(std::string(layout::sites_file_name));
  EXPECT_EQ(lines.header.kind, ResultKind::sites);
  ASSERT_EQ(lines.records.size(), sites.size());
  for (std::size_t s = 0; s < sites.size(); ++s) {
    const ResultRecord& r = lines.records[s];
    const Entry& e = entries[s];
    EXPECT_EQ(r.mw, nearest(samples::fixed(e.Mw, 6, 2)));
    // Distances have five fixed decimals here, 120.5 being written as 120.50000, whereas the grid
    // file gives them seven significant digits.
    EXPECT_EQ(r.rrup, nearest(samples::fixed(e.Rrup, 12, 5)));
    EXPECT_EQ(lines.fault_types[s], e.fault);
    EXPECT_EQ(lines.site_classes[s], e.site_class);
    expect_values(r, e.Mw, e.Rrup, Code::from(e.event), Code::from(e.fault),
                  Code::from(e.site_class));
  }
}

}  // namespace
}  // namespace gmimp
