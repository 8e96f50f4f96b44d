/*
 * Turns the outcome of a run into console lines, standard error lines and an exit status, and
 * releases both files on every path. A stop first has its pending records flushed; if the system
 * refuses them, the run changes over to the failure path. That path does not pause, while the
 * other endings do when asked to.
 */
#include "run/run_ending.h"

#include <string>

#include "platform/console.h"
#include "platform/platform.h"
#include "textio/endings.h"

namespace gmimp {
namespace {

// The note of `outcome`, when it has one, as a line on standard error.
void print_note(const Outcome& outcome) {
  if (outcome.note().empty()) return;
  platform::write_standard_error(note_line(outcome.note()) + "\r\n");
}

int report_failure(const Outcome& failure, RunFiles& files) {
  for (TextFile* file : {&files.input, &files.result}) {
    // The failing file is released first, so that the write-out further down does not try its
    // refused records again.
    if (file->connected() && file->unit == failure.unit()) release_without_writing(*file);
  }
  std::string line = failure_report(failure.failure_number(), failure.unit(), failure.full_path());
  line += "\r\n";
  platform::write_standard_error(line);
  print_note(failure);
  // Every other file keeps what was written to it.
  write_out_and_release(files.input);
  write_out_and_release(files.result);
  // The failure number is the exit status itself: a missing control file named on the command line
  // ends with 29.
  return failure.failure_number();
}

// Hands every file's pending records to the system, stopping at the first refusal.
Outcome write_out(RunFiles& files) {
  for (TextFile* file : {&files.input, &files.result}) {
    if (!file->connected()) continue;
    if (Outcome flushed = flush_pending(*file); !flushed.goes_on()) return flushed;
  }
  return Outcome::go_on();
}

void pause_and_close(RunFiles& files, bool pause) {
  if (pause) pause_for_enter();
  write_out_and_release(files.input);
  write_out_and_release(files.result);
}

}  // namespace

int end_run(const Outcome& outcome, RunFiles& files, bool pause) {
  switch (outcome.kind()) {
    case Outcome::Kind::go_on:
      console_line("MISSION DONE!");
      console_line("PLEASE NOTE: VIEW OUTPUT RESULTS IN output FOLDER");
      pause_and_close(files, pause);
      return 0;
    case Outcome::Kind::stop:
      if (!outcome.message().empty()) console_line(outcome.message());
      print_note(outcome);
      // The stop's message and note are already printed here, so a refused write adds its report
      // after them, and its number replaces the stop's status.
      if (Outcome written = write_out(files); !written.goes_on()) {
        return report_failure(written, files);
      }
      pause_and_close(files, pause);
      return outcome.stop_status();
    case Outcome::Kind::failure:
      break;
  }
  return report_failure(outcome, files);
}

// The list is left as it is: run_program clears it after each phase, or the next phase would print
// the same lines again.
void print_warnings(const Warnings& warnings) {
  for (const Warning& warning : warnings) {
    platform::write_standard_error(warning_line(warning.text) + "\r\n");
  }
}

}  // namespace gmimp
