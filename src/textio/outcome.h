// What a step of the run found: either the run goes on, or how it ends. Every reader,
// check, lookup and writer returns an Outcome instead of ending the run itself; only the
// top of the run prints the message or the failure report, writes out and closes the
// files, pauses and chooses the exit status.
//
// The two endings a step can find:
//   - a stop after a message (a value outside the model's range, an unknown code): the
//     message is a console line, then the pause; the exit status is that of a refused
//     run, or the one the stop names (a strict run ended on its warnings, whose stop has
//     no message of its own and says why in its note);
//   - a failure report with its number and, where the failure names them, the unit and
//     the full path of the file.
// Either may carry a note: one more line that says where and what (the file, line and
// text that could not be read, the value and its range, the code and the codes allowed),
// printed on standard error after the message or the report.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "textio/endings.h"

namespace gmimp {

class [[nodiscard]] Outcome {
 public:
  enum class Kind { go_on, stop, failure };

  // The run goes on.
  Outcome() = default;
  static Outcome go_on() { return {}; }

  // The run stops after `message`. REQUIRES: `message` lives as long as the program (one
  // of the program's own texts).
  static Outcome stop(std::string_view message, int exit_status = refused_run_status) {
    Outcome outcome;
    outcome.kind_ = Kind::stop;
    outcome.message_ = message;
    outcome.stop_status_ = exit_status;
    return outcome;
  }

  // The run ends with failure `number` for the file connected as `unit` at `full_path`.
  static Outcome failure(int number, int unit, std::string full_path) {
    Outcome outcome;
    outcome.kind_ = Kind::failure;
    outcome.failure_number_ = number;
    outcome.unit_ = unit;
    outcome.full_path_ = std::move(full_path);
    return outcome;
  }

  // A failure that names no unit and no file (memory that cannot be had).
  static Outcome failure(int number) { return failure(number, no_unit, {}); }

  bool goes_on() const { return kind_ == Kind::go_on; }
  Kind kind() const { return kind_; }
  std::string_view message() const { return message_; }   // for Kind::stop; may be empty
  int stop_status() const { return stop_status_; }        // for Kind::stop
  int failure_number() const { return failure_number_; }  // for Kind::failure
  int unit() const { return unit_; }                      // for Kind::failure
  const std::string& full_path() const { return full_path_; }
  const std::string& note() const { return note_; }  // empty: no note

  // This outcome with `note` as its note, replacing any earlier one.
  Outcome with_note(std::string note) && {
    note_ = std::move(note);
    return std::move(*this);
  }

  // The unit of a failure that names no file.
  static constexpr int no_unit = -1;

 private:
  Kind kind_ = Kind::go_on;
  std::string_view message_;
  int stop_status_ = refused_run_status;
  int failure_number_ = 0;
  int unit_ = no_unit;
  std::string full_path_;
  std::string note_;
};

}  // namespace gmimp
