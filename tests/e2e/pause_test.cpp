// The pause at the end of a run: Enter alone, typed commands, the end of input.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "gmimp_runner.h"

namespace gmimp::testing {
namespace {

// The single line end answers the prompt that closing_lines() contains, so no second prompt may
// follow.
TEST(Pause, CompletedRunPrintsItsLinesAndEndsAtEnter) {
  WorkDir dir;
  write_inputs(dir);
  const RunResult run = dir.run("\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, opening_lines() + closing_lines());
}

TEST(Pause, TypedLinesRunAsCommandsAndThePromptReturns) {
  if (wasi_build()) GTEST_SKIP() << "no command interpreter under WASI";
  WorkDir dir;
  write_inputs(dir);
  const RunResult run = dir.run("echo first\nmkdir typed\n\nmkdir not_run\n");
  EXPECT_EQ(run.exit_status, 0);
  // Each of the two commands is followed by a new prompt; mkdir prints nothing, so the last two
  // prompts stand side by side.
  EXPECT_EQ(run.out, opening_lines() + closing_lines() + echo_output("first") +
                         std::string(pause_prompt) + std::string(pause_prompt));
  EXPECT_TRUE(dir.exists("typed"));
  EXPECT_FALSE(dir.exists("not_run")) << "nothing after the empty line is run";
}

TEST(Pause, EndOfInputEndsThePause) {
  const struct {
    const char* name;
    const char* input;
    // The total number of prompts, including the one in closing_lines(); this is why the loop
    // below starts at 1. An unfinished last line still counts as a command and brings a second
    // prompt before the end of input is met.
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

// Three blanks are not an empty line, so the prompt returns once. The CR of the second line must
// be dropped: kept, it would make that line a command too and bring another prompt.
TEST(Pause, ABlankLineIsACommandAndCrLfEndsALine) {
  WorkDir dir;
  write_inputs(dir);
  const RunResult run = dir.run("   \r\n\r\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, opening_lines() + closing_lines() + std::string(pause_prompt));
}

// Without a command interpreter, a typed line is not run: standard error says so (the
// line cut at 1023 bytes), and the prompt returns until Enter alone.
TEST(Pause, TypedLinesOfTheWasiBuildAreNotRunAndThePromptReturns) {
  if (!wasi_build()) GTEST_SKIP() << "the WASI build only";
  WorkDir dir;
  write_inputs(dir);
  // "echo " and 1018 letters make exactly 1023 bytes, so "dropped" is the part cut off. It must
  // not come back as a line of its own, which would add a third note and prompt.
  const std::string kept(1018, 'a');
  const RunResult run = dir.run("mkdir typed\r\necho " + kept + "dropped\n\nmkdir not_run\n");
  EXPECT_EQ(run.exit_status, 0);
  const std::string prompt(pause_prompt);
  EXPECT_EQ(run.out, opening_lines() + closing_lines() + prompt + prompt);
  const std::string note = "no command interpreter under WASI; not run: ";
  // The notes show the typed line without its CR and end in LF alone.
  EXPECT_EQ(run.err, note + "mkdir typed\n" + note + "echo " + kept + "\n");
  EXPECT_FALSE(dir.exists("typed"));
  EXPECT_FALSE(dir.exists("not_run"));
}

}  // namespace
}  // namespace gmimp::testing
