// The pause at the end of a run: Enter alone, typed commands, the end of input.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {

TEST(Pause, CompletedRunPrintsItsLinesAndEndsAtEnter) {
  WorkDir dir;
  write_inputs(dir);
  const RunResult run = dir.run("\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, opening_lines() + closing_lines());
}

TEST(Pause, TypedLinesRunAsCommandsAndThePromptReturns) {
  WorkDir dir;
  write_inputs(dir);
  const RunResult run = dir.run("echo first\nmkdir typed\n\nmkdir not_run\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, opening_lines() + closing_lines() + echo_output("first") +
                         std::string(pause_prompt) + std::string(pause_prompt));
  EXPECT_TRUE(dir.exists("typed"));
  EXPECT_FALSE(dir.exists("not_run")) << "nothing after the empty line is run";
}

TEST(Pause, EndOfInputEndsThePause) {
  const struct {
    const char* name;
    const char* input;
    int prompts;
  } cases[] = {
      {"no input at all", "", 1},
      {"a command, then the end", "cd .\n", 2},
      {"a last line without line end", "cd .", 2},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    write_inputs(dir);
    const RunResult run = dir.run(c.input);
    EXPECT_EQ(run.exit_status, 0) << c.name;
    std::string expected = opening_lines() + closing_lines();
    for (int i = 1; i < c.prompts; ++i) expected += pause_prompt;
    EXPECT_EQ(run.out, expected) << c.name;
  }
}

TEST(Pause, ABlankLineIsACommandAndCrLfEndsALine) {
  WorkDir dir;
  write_inputs(dir);
  const RunResult run = dir.run("   \r\n\r\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, opening_lines() + closing_lines() + std::string(pause_prompt));
}

}  // namespace
}  // namespace gmimp::testing
