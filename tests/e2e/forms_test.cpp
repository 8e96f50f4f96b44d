// The forms of the vector code seen from outside: gmimp --version names the form of each
// operation in use and those this processor runs, GMIMP_FORMS forces any of them and
// every one writes the same bytes, and a form this processor cannot run, or one the
// build does not hold, is refused in one line before anything is done.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {

// One operation's line of --version: "forms of the E15.7 rows: avx2 in use; this
// processor runs scalar sse2 avx2; not avx512 (needs avx512f avx512bw)".
struct OperationLine {
  std::string key;  // "arrays", "rows"
  std::string in_use;
  std::vector<std::string> run;
  std::vector<std::string> not_run;
};

RunResult run_forced(const WorkDir& dir, const std::string& forms,
                     std::vector<std::string> arguments = {}) {
  std::vector<std::string> prefix;
  if (!forms.empty()) prefix = {"env", "GMIMP_FORMS=" + forms};
  return dir.run({.prefix = prefix, .arguments = std::move(arguments)});
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> found;
  for (std::string word; in >> word;) found.push_back(word);
  return found;
}

// The operations of --version's lines after the first.
std::vector<OperationLine> operation_lines(const std::string& version) {
  std::vector<OperationLine> lines;
  std::istringstream in(version);
  std::string line;
  std::getline(in, line);  // gmimp <version>
  while (std::getline(in, line)) {
    OperationLine parsed;
    if (line.starts_with("forms of the exp and ln arrays: ")) parsed.key = "arrays";
    if (line.starts_with("forms of the E15.7 rows: ")) parsed.key = "rows";
    const std::size_t colon = line.find(": ");
    const std::size_t runs = line.find("; this processor runs ");
    if (parsed.key.empty() || colon == std::string::npos || runs == std::string::npos) {
      ADD_FAILURE() << "not a line of forms: " << line;
      continue;
    }
    parsed.in_use = words(line.substr(colon + 2, runs - colon - 2)).front();
    std::string rest = line.substr(runs + 22);
    const std::size_t semicolon = rest.find(';');
    parsed.run = words(rest.substr(0, semicolon));
    for (std::size_t at = rest.find("; not "); at != std::string::npos;
         at = rest.find("; not ", at + 1)) {
      parsed.not_run.push_back(words(rest.substr(at + 6)).front());
    }
    lines.push_back(parsed);
  }
  return lines;
}

std::vector<OperationLine> operations_here() {
  WorkDir dir;
  const RunResult run = run_forced(dir, "", {"--version"});
  EXPECT_EQ(run.exit_status, 0);
  return operation_lines(run.out);
}

TEST(Forms, VersionNamesTheFormInUseOfEachOperation) {
  WorkDir dir;
  const RunResult run = run_forced(dir, "", {"--version"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(run.out.starts_with("gmimp " GMIMP_VERSION "\n")) << run.out;
  const std::vector<OperationLine> operations = operation_lines(run.out);
  ASSERT_EQ(operations.size(), 2u) << run.out;
  for (const OperationLine& operation : operations) {
    ASSERT_FALSE(operation.run.empty());
    EXPECT_EQ(operation.run.front(), "scalar");
    EXPECT_EQ(operation.in_use, operation.run.back()) << "the fastest form it runs";
  }
  const RunResult forced = run_forced(dir, "rows:scalar", {"--version"});
  EXPECT_NE(forced.out.find("forms of the E15.7 rows: scalar in use (forced by GMIMP_FORMS)"),
            std::string::npos)
      << forced.out;
}

// A table of coefficients of the sizes of a real one, different for every measure, so
// that the values of a line differ in every digit and take every path of the forms.
std::string varied_coefficient_table() {
  return coefficient_table([](int k, int i) {
    const double spread = ((k * 7 + i * 13) % 19 - 9) / 9.0;  // -1 to 1
    double value = 0.3 * spread;
    if (k == 1) value = 1.5 + 2 * spread;       // the constant
    if (k == 5) value = -1.8 + 0.3 * spread;    // the distance slope at Mw = 0
    if (k == 7) value = 2 + i % 5;              // the distance in quadrature, km
    if (k == 8) value = -0.004 * (1 + spread);  // the slope beyond 80 km
    if (k >= 20) value = 0.25 + 0.1 * spread;   // the parts of sigma
    return std::to_string(value);
  });
}

// The files of a grid of 2000 distances and a site list of many scenarios in the forms
// given.
std::vector<std::string> files_in_forms(const std::string& forms) {
  GridControl control;
  control.Rrup_min = "0.05";
  control.Rrup_max = "200";
  control.No_dis1 = "2000";
  control.iflag_specific_sites = "1";
  std::string sites = site_list(300, {});
  const char* faults[] = {"TF", "TS", "SS", "NS", "NF", "U"};
  for (int j = 0; j < 300; ++j) {
    sites += std::to_string(4.0 + 0.013 * j).substr(0, 5) + " " + faults[j % 6] + " " +
             (j % 4 == 0 ? "A" : "M") + " " + std::string(j % 3 == 0 ? "I" : "II") + " " +
             std::to_string(0.1 + 0.9 * j) + "\n";
  }
  WorkDir dir;
  write_inputs(dir, control, sites);
  dir.write("input/Coefficients_Rrup_Siteclass.txt", varied_coefficient_table());
  const RunResult run = run_forced(dir, forms);
  EXPECT_EQ(run.exit_status, 0) << forms << ": " << run.err;
  std::vector<std::string> files;
  for (const char* name : {"GMIMPs_6.5-M-SS-I.dat", "GMIMPs_6.5-M-SS-II.dat",
                           "GMIMPs_6.5-M-SS-III.dat", "GMIMPs_specific_sites_siteclass.dat"}) {
    files.push_back(dir.read(std::string("output/") + name));
  }
  return files;
}

TEST(Forms, EveryFormThisProcessorRunsWritesTheSameBytes) {
  const std::vector<std::string> scalar = files_in_forms("scalar");
  EXPECT_EQ(files_in_forms(""), scalar) << "the forms in use";
  for (const OperationLine& operation : operations_here()) {
    for (const std::string& form : operation.run) {
      if (form == "scalar") continue;
      EXPECT_EQ(files_in_forms(operation.key + ":" + form), scalar) << operation.key << ":" << form;
    }
  }
}

// Each refusal is one line on standard error, status 2, nothing on standard output and no
// file made; a form the processor lacks is refused where there is one (an AVX-512 form on
// a processor without it), and everywhere a form that no build holds.
TEST(Forms, AFormThatCannotRunHereIsRefusedBeforeAnythingIsDone) {
  std::vector<std::pair<std::string, std::string>> refused = {
      {"avx9", "the exp and ln arrays have no form \"avx9\" in this build"},
      {"lines:avx2", "no operation \"lines\" has forms"},
  };
  for (const OperationLine& operation : operations_here()) {
    for (const std::string& form : operation.not_run) {
      refused.push_back({operation.key + ":" + form,
                         "this processor does not run the " + form + " form of the "});
    }
  }
  for (const auto& [forms, reason] : refused) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--version"}}) {
      WorkDir dir;
      write_inputs(dir);
      const std::vector<std::string> before = dir.tree();
      const RunResult run = run_forced(dir, forms, arguments);
      EXPECT_EQ(run.exit_status, 2) << forms;
      EXPECT_EQ(run.out, "") << forms;
      EXPECT_TRUE(run.err.starts_with("gmimp: GMIMP_FORMS=\"" + forms + "\": ")) << run.err;
      EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
      EXPECT_EQ(dir.tree(), before) << forms;
    }
  }
}

}  // namespace
}  // namespace gmimp::testing
