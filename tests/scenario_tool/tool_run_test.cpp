#include "scenario_tool/tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gmimp::scenario_tool {
namespace {

struct Ran {
  int status;
  std::string out, err;
};

std::string contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

Ran run(std::vector<std::string> args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const std::vector<std::string_view> views(args.begin(), args.end());
  const int status = tool_main(views, out, err);
  return {status, contents(out), contents(err)};
}

class ToolRun : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() /
        ("gmimp-scenario-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string file(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::string table() const { return GMIMP_EXAMPLE_TABLE; }
  std::filesystem::path folder_;
};

const std::vector<std::string> rupture = {
    "--trace", "103,31,103.4,31.35,103.9,31.6", "--dip", "40", "--top", "1", "--bottom", "18"};

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST_F(ToolRun, WritesTheDistancesAsCsv) {
  const std::string sites = file("sites.txt", "103.2 31.2 II\n104.5,31\n");
  const Ran ran = run(with(with({"distances"}, rupture), {"--sites", sites}));
  ASSERT_EQ(ran.status, exit_success) << ran.err;
  EXPECT_EQ(ran.err, "");
  std::istringstream lines(ran.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "site,lon,lat,site_class,rrup_km,rjb_km,rx_km,rrup_float32");
  std::getline(lines, line);
  EXPECT_TRUE(line.starts_with("1,103.2,31.2,II,")) << line;
  std::getline(lines, line);
  EXPECT_TRUE(line.starts_with("2,104.5,31,,")) << line;
  EXPECT_FALSE(std::getline(lines, line));
}

TEST_F(ToolRun, TakesTheTraceFromAFileToo) {
  const std::string sites = file("sites.txt", "103.2 31.2 II\n104.5,31\n");
  const std::string trace = file("trace.txt", "lon lat\n103 31\n103.4\t31.35\n103.9;31.6\n");
  const Ran given = run(with(with({"distances"}, rupture), {"--sites", sites}));
  const Ran from_file = run({"distances", "--trace-file", trace, "--dip", "40", "--top", "1",
                             "--bottom", "18", "--sites", sites});
  ASSERT_EQ(from_file.status, exit_success) << from_file.err;
  EXPECT_EQ(from_file.out, given.out);
  const std::string classes = file("classes.txt", "103 31 I\n104 31\n");
  const Ran refused = run({"distances", "--trace-file", classes, "--dip", "40", "--top", "1",
                           "--bottom", "18", "--sites", sites});
  EXPECT_EQ(refused.status, exit_input_error);
  EXPECT_EQ(refused.err, "gmimp-scenario: " + classes +
                             ": line 1: a point of the trace is a longitude and a latitude\n");
}

TEST_F(ToolRun, DrawsTheMapIntoItsFile) {
  const std::string out = (folder_ / "map.svg").string();
  const Ran ran =
      run(with(with({"map"}, rupture),
               {"--table", table(), "--mw", "7.2", "--fault", "TF", "--event", "M", "--site-class",
                "II", "--measure", "PGA", "--points", "60x40", "--unit", "g", "--out", out}));
  ASSERT_EQ(ran.status, exit_success) << ran.err;
  EXPECT_EQ(ran.out, "");
  std::ifstream svg(out);
  const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(text.starts_with("<?xml"));
  EXPECT_NE(text.find("PGA, median, site class II"), std::string::npos);
}

TEST_F(ToolRun, ListsTheLabels) {
  const Ran ran = run({"labels", "--table", table()});
  ASSERT_EQ(ran.status, exit_success);
  EXPECT_TRUE(ran.out.starts_with("PGA\nPGV\nSA("));
}

TEST_F(ToolRun, RefusesWhatItCannotFollowInOneLine) {
  const std::string bad_sites = file("bad.txt", "103.2 31.2\n103 95\n");
  const std::string good_sites = file("good.txt", "103.2 31.2\n");
  const std::vector<std::string> scenario = {"--table",      table(), "--mw",      "7.2",
                                             "--fault",      "TF",    "--event",   "M",
                                             "--site-class", "II",    "--measure", "PGA"};
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"draw"}, exit_input_error, "unknown command \"draw\" (distances, map or labels)"},
      {{"distances", "--dip"}, exit_input_error, "--dip needs a value"},
      {{"distances", "--dip", "sixty"}, exit_input_error, "--dip sixty: not a value it takes"},
      {{"distances", "--colour", "red"}, exit_input_error, "unknown option --colour"},
      {{"distances", "--sites", good_sites},
       exit_input_error,
       "the rupture needs --trace (or --trace-file), --dip, --top and --bottom"},
      {with({"distances", "--sites", good_sites, "--trace", "103,31,103,31", "--dip", "50", "--top",
             "0", "--bottom", "10"},
            {}),
       exit_input_error, "bad rupture: trace[0] and trace[1] are the same point"},
      {with(with({"distances"}, rupture), {"--sites", bad_sites}), exit_input_error,
       bad_sites + ": line 2: (103, 95) is not a longitude and latitude in degrees"},
      {with(with({"distances"}, rupture), {"--sites", (folder_ / "none.txt").string()}),
       exit_file_error, (folder_ / "none.txt").string() + ": cannot be opened"},
      {with(with({"map"}, rupture), {"--table", (folder_ / "none.txt").string()}), exit_file_error,
       (folder_ / "none.txt").string() + ": cannot be opened"},
      {with(with(with({"map"}, rupture), scenario), {"--mw", "8"}), exit_input_error,
       "ERROR AND WARNING: Mw BEYOND APPLICABLE RANGE: --mw 8 is outside 4.0 to 7.8"},
      {with(with(with({"map"}, rupture), scenario), {"--site-class", "iv"}), exit_input_error,
       "Site Class Error: the site class is none of I, II, III"},
      {with(with(with({"map"}, rupture), scenario), {"--measure", "PGD"}), exit_input_error,
       "--measure PGD: none of the table's labels, nor a number from 1 to 23"},
      {with(with(with({"map"}, rupture), scenario), {"--out", (folder_ / "no" / "m.svg").string()}),
       exit_file_error, (folder_ / "no" / "m.svg").string() + ": cannot be created"},
  };
  for (const auto& c : cases) {
    const Ran ran = run(c.args);
    EXPECT_EQ(ran.status, c.status) << c.err;
    EXPECT_TRUE(ran.err.starts_with("gmimp-scenario: " + c.err)) << ran.err;
    EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << ran.err;
  }
}

}  // namespace
}  // namespace gmimp::scenario_tool
