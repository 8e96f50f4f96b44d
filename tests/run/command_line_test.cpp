/*
 * Checks how arguments become an action, flags, folders and a control file, and which action wins
 * when several are asked for.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace gmimp {
namespace {

CommandLine parsed(std::vector<std::string_view> arguments) {
  return parse_command_line(arguments);
}

TEST(CommandLineParsing, OptionsAndFolders) {
  const CommandLine none = parsed({});
  EXPECT_EQ(none.action, CommandLine::Action::run);
  EXPECT_TRUE(none.pause);
  EXPECT_FALSE(none.strict);
  EXPECT_TRUE(none.folders.empty());
  EXPECT_TRUE(none.control_file.empty());

  // After "--" even "--help" is a folder, so the action stays run.
  const CommandLine all =
      parsed({"a", "--no-pause", "--control", "s.ctl", "--strict", "b", "--", "--help", "-"});
  EXPECT_EQ(all.action, CommandLine::Action::run);
  EXPECT_FALSE(all.pause);
  EXPECT_TRUE(all.strict);
  EXPECT_EQ(all.control_file, "s.ctl");
  EXPECT_EQ(all.folders, (std::vector<std::string>{"a", "b", "--help", "-"}));

  // Only the first "=" separates the option from its value, and a separate value is taken even if
  // it looks like an option.
  EXPECT_EQ(parsed({"--control=x=y.ctl"}).control_file, "x=y.ctl");
  EXPECT_EQ(parsed({"--control", "--no-pause"}).control_file, "--no-pause");
}

TEST(CommandLineParsing, HelpBeforeVersionAndAnErrorBeforeBoth) {
  EXPECT_EQ(parsed({"--version", "-h"}).action, CommandLine::Action::help);
  EXPECT_EQ(parsed({"a", "--version"}).action, CommandLine::Action::version);
  // The error wins although --help comes first.
  const CommandLine wrong = parsed({"--help", "--nopause", "-q"});
  EXPECT_EQ(wrong.action, CommandLine::Action::usage_error);
  EXPECT_EQ(wrong.error, "unknown option \"--nopause\"") << "the first error is reported";
  // An empty argument is an error, not a folder.
  EXPECT_EQ(parsed({""}).action, CommandLine::Action::usage_error);
}

}  // namespace
}  // namespace gmimp
