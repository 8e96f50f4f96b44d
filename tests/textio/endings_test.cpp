/*
 * Pins the exact text failure_report builds from a failure number, a unit and a path.
 */
#include "textio/endings.h"

#include <gtest/gtest.h>

namespace gmimp {
namespace {

TEST(FailureReport, NamesUnitAndFile) {
  const struct {
    int number;
    const char* line;
  } cases[] = {
      {24, "gmimp: severe (24): end-of-file during read, unit 100, file /w/input/Variables.ctl"},
      {29, "gmimp: severe (29): file not found, unit 100, file /w/input/Variables.ctl"},
      {38, "gmimp: severe (38): error during write, unit 100, file /w/input/Variables.ctl"},
      {47, "gmimp: severe (47): write to READONLY file, unit 100, file /w/input/Variables.ctl"},
      {59,
       "gmimp: severe (59): list-directed I/O syntax error, unit 100, file "
       "/w/input/Variables.ctl"},
      {64, "gmimp: severe (64): input conversion error, unit 100, file /w/input/Variables.ctl"},
  };
  // Unit and path are the same in each case, so the number alone selects the message.
  for (const auto& c : cases) {
    EXPECT_EQ(failure_report(c.number, 100, "/w/input/Variables.ctl"), c.line);
  }
}

// With unit -1 and an empty path the line ends right after the message, without a dangling ",
// unit" or ", file".
TEST(FailureReport, MemoryFailuresNameNoUnitAndNoFile) {
  EXPECT_EQ(failure_report(41, -1, ""), "gmimp: severe (41): insufficient virtual memory");
  // The final period belongs to the message of 179; that of 41 has none.
  EXPECT_EQ(failure_report(179, -1, ""),
            "gmimp: severe (179): Cannot allocate array - overflow on array size calculation.");
}

}  // namespace
}  // namespace gmimp
