#include "run/program.h"

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/text_file.h"
#include "run/command_line.h"
#include "run/program_forms.h"
#include "run/run_sequence.h"
#include "textio/endings.h"
#include "textio/notes.h"

namespace gmimp {
namespace {

// The report for a folder that cannot be entered, with its note; the failure's number.
int report_folder_failure(const std::string& full_path, platform::OpenError error) {
  const int number = open_failure_number(error);
  std::string lines = failure_report(number, input_unit, full_path) + "\r\n";
  lines += note_line(full_path +
                     " is named on the command line and is no folder that can be"
                     " entered; nothing was run there") +
           "\r\n";
  platform::write_standard_error(lines);
  return number;
}

// The line before run k (from 0) of `count`, which names its folder as the command line
// gives it: "gmimp: run 2 of 4 in scenario-b".
void announce_run(std::size_t k, std::size_t count, std::string_view folder) {
  platform::write_standard_error(note_line("run " + integer_text(std::int64_t(k + 1)) + " of " +
                                           integer_text(std::int64_t(count)) + " in " +
                                           printable_text(folder)) +
                                 "\r\n");
}

// One run in the folder at `full_path`, which becomes the current directory.
int run_in_folder(const std::string& full_path, const RunSettings& settings) {
  if (const platform::OpenError error = platform::change_directory(full_path);
      error != platform::OpenError::none) {
    return report_folder_failure(full_path, error);
  }
  return run_program(settings);
}

int run_all(const CommandLine& command) {
  // Every path of the command line is taken from the directory the program started in,
  // before the first run changes it.
  const std::string control_file =
      command.control_file.empty() ? std::string() : platform::full_path(command.control_file);
  std::vector<std::string> folders;
  for (const std::string& folder : command.folders) folders.push_back(platform::full_path(folder));
  const RunSettings settings{
      .control_file = control_file, .pause = command.pause, .strict = command.strict};
  if (folders.empty()) return run_program(settings);
  int status = 0;
  for (std::size_t k = 0; k < folders.size(); ++k) {
    if (folders.size() > 1) announce_run(k, folders.size(), command.folders[k]);
    const int ended = run_in_folder(folders[k], settings);
    if (status == 0) status = ended;
  }
  return status;
}

}  // namespace

int run_command_line(std::span<const std::string_view> arguments) {
  const CommandLine command = parse_command_line(arguments);
  // A GMIMP_FORMS that cannot be met ends what would compute or report the forms, before
  // anything is done.
  if (command.action == CommandLine::Action::version ||
      command.action == CommandLine::Action::run) {
    if (refuse_unmet_forms_request("gmimp")) return usage_error_status;
  }
  switch (command.action) {
    case CommandLine::Action::help:
      platform::write_standard_output(help_text());
      return 0;
    case CommandLine::Action::version:
      platform::write_standard_output(version_text() + program_forms_report());
      return 0;
    case CommandLine::Action::usage_error:
      platform::write_standard_error(usage_error_text(command.error));
      return usage_error_status;
    case CommandLine::Action::run:
      break;
  }
  return run_all(command);
}

}  // namespace gmimp
