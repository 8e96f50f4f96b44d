/*
 * Turns the program's arguments into a CommandLine and makes the texts for help, version and usage
 * errors. parse_command_line walks the arguments once from left to right, adding folders itself
 * and handing options to take_option, which tells it whether the following argument was used up as
 * a value. What is found gathers in one Parsing, and the action is chosen from it only after the
 * last argument. An error does not stop the walk, but the first one is kept and outranks
 * everything else. Names are copied into strings, so the result does not depend on the arguments
 * staying in memory.
 */
#include "run/command_line.h"

#include <utility>

#ifndef GMIMP_VERSION
// A definition from the build must be a quoted string too, since version_text joins it to other
// text.
#define GMIMP_VERSION "unknown"
#endif

namespace gmimp {
namespace {

// The help text repeats this line as its first, so a change to the options has to be made in both.
constexpr std::string_view usage_line =
    "Usage: gmimp [--no-pause] [--strict] [--control FILE] [DIR]...\n";

// The exit status 2 is written out here as plain text and has to agree with usage_error_status.
constexpr std::string_view help =
    "Usage: gmimp [--no-pause] [--strict] [--control FILE] [DIR]...\n"
    "\n"
    "Predicts earthquake ground-motion intensity measures with a ground-motion model for\n"
    "west China. A run reads input/Coefficients_Rrup_Siteclass.txt and the control file\n"
    "input/Variables.ctl, makes the folder output and writes its result files GMIMPs_*.dat\n"
    "there, then waits for Enter (a line typed first is run as a command). Without\n"
    "arguments it runs in the current directory.\n"
    "\n"
    "  DIR              run in DIR instead of the current directory: its input folder is\n"
    "                   read, its output folder written, commands typed at the pause run\n"
    "                   there; several DIRs are run one after the other, each as a run\n"
    "                   of its own, after a line on standard error that names it\n"
    "  --control FILE   read the control file FILE instead of input/Variables.ctl, in\n"
    "                   every run; a relative FILE is taken from the directory gmimp is\n"
    "                   started in, not from DIR; a missing FILE is failure 29 and is\n"
    "                   not created\n"
    "  --no-pause       end without waiting for Enter\n"
    "  --strict         when the inputs have a warning (a number with a decimal comma,\n"
    "                   a record that takes values from the next line, a line with more\n"
    "                   values than its record takes, lines after the site list or a\n"
    "                   caption of it that look like sites, sites outside the model's\n"
    "                   range, a byte-order mark in the coefficient table), end the run\n"
    "                   like a refused one, with exit status 3, once the inputs are\n"
    "                   read and before any result file is written\n"
    "  -h, --help       show this text\n"
    "      --version    show the version and the forms of the vector code in use\n"
    "\n"
    "Messages and failure reports keep their exact wording; a line on standard error after\n"
    "each says where (file, line, the text read) and what was allowed, and warnings there\n"
    "(gmimp: warning: ...) name input that reads differently from how it looks.\n"
    "\n"
    "Exit status: 0 when the run completed; 1 when it was refused (a value outside the\n"
    "model's range of application or a code the model does not know); the failure number\n"
    "after a failure report (24: end of file, 29: file not found, 59 and 64: a value that\n"
    "cannot be read, ...); 2 for a command line that cannot be followed, before any file\n"
    "is touched; 3 when --strict ended the run on its warnings. After several DIRs: the\n"
    "first status that is not 0.\n"
    "\n"
    "Environment: GMIMP_FORMS=FORM makes the vector code take that form (scalar, sse2,\n"
    "avx2, ...: gmimp --version lists them) instead of the fastest one this processor\n"
    "runs, for tests and benchmarks; GMIMP_FORMS=rows:FORM or arrays:FORM one operation\n"
    "only. Every form writes the same bytes. A form this processor cannot run ends\n"
    "gmimp with status 2 before anything is done.\n";

// The flags stay apart from the command's action because several can be set by one command line;
// parse_command_line ranks them at the end.
struct Parsing {
  CommandLine command;
  bool control_given = false;
  bool help = false;
  bool version = false;
  bool failed = false;
};

// Keeps the first error: the one a user meets reading the line from the left.
void fail(Parsing& parsing, std::string error) {
  if (parsing.failed) return;
  parsing.failed = true;
  parsing.command.error = std::move(error);
}

std::string quoted(std::string_view text) {
  // Parentheses matter here: with braces the 1 would become a character of its own instead of a
  // count.
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

// Serves both spellings of the option. An empty value is refused because an empty control_file
// already means the default input/Variables.ctl.
void take_control_file(Parsing& parsing, std::string_view value) {
  if (parsing.control_given) return fail(parsing, "option --control given twice");
  if (value.empty()) return fail(parsing, "option --control needs a file name");
  parsing.control_given = true;
  parsing.command.control_file = std::string(value);
}

// An argument that begins with "-" (not "-" alone): `next` is the argument after it, or
// null. Returns true when `next` was taken as the option's value.
bool take_option(Parsing& parsing, std::string_view argument, const std::string_view* next) {
  // Only arguments with two dashes are split at "=": "--control=a=b" gives the name "--control"
  // and the value "a=b", while "-h=x" stays whole and is an unknown option. Without "=" the
  // position is npos, and substr then takes the whole argument as the name.
  const std::size_t equals =
      argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
  const std::string_view name = argument.substr(0, equals);
  const bool has_value = equals != std::string_view::npos;
  if (name == "--control") {
    if (has_value) {
      take_control_file(parsing, argument.substr(equals + 1));
      return false;
    }
    if (next == nullptr) {
      fail(parsing, "option --control needs a file name");
      return false;
    }
    // The next argument is taken whatever it looks like, so "--control --strict" names a file
    // "--strict". It counts as used even when it is refused.
    take_control_file(parsing, *next);
    return true;
  }
  if (name == "--no-pause" || name == "--strict" || name == "--help" || name == "-h" ||
      name == "--version") {
    if (has_value) {
      fail(parsing, "option " + std::string(name) + " takes no value");
    } else if (name == "--no-pause") {
      parsing.command.pause = false;
    } else if (name == "--strict") {
      parsing.command.strict = true;
    } else if (name == "--version") {
      parsing.version = true;
    } else {
      parsing.help = true;
    }
    return false;
  }
  fail(parsing, "unknown option " + quoted(argument));
  return false;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
  Parsing parsing;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // A lone "-" is shorter than two characters and so is a folder. An empty argument also comes
    // this way, before or after "--", and is an error.
    if (options_end || argument.size() < 2 || argument.front() != '-') {
      if (argument.empty()) {
        fail(parsing, "an empty folder name");
      } else {
        parsing.command.folders.emplace_back(argument);
      }
    } else if (argument == "--") {
      options_end = true;
    } else {
      const std::string_view* next = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
      // Steps over the option's value, which would otherwise be read again as a folder or an
      // option.
      if (take_option(parsing, argument, next)) ++i;
    }
  }
  CommandLine& command = parsing.command;
  // The order of the tests is the ranking: "--version --help" shows the help, and "--help --bogus"
  // is a usage error. With none of the three the action keeps its default, run.
  if (parsing.failed) {
    command.action = CommandLine::Action::usage_error;
  } else if (parsing.help) {
    command.action = CommandLine::Action::help;
  } else if (parsing.version) {
    command.action = CommandLine::Action::version;
  }
  return command;
}

// The view is of a string literal, so it stays valid for the whole run of the program.
std::string_view help_text() { return help; }

std::string version_text() { return std::string("gmimp ") + GMIMP_VERSION + "\n"; }

std::string usage_error_text(std::string_view error) {
  std::string text = "gmimp: ";
  text += error;
  text += '\n';
  text += usage_line;
  text += "Try \"gmimp --help\" for more.\n";
  return text;
}

}  // namespace gmimp
