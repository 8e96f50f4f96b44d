#include "textio/console.h"

#include <string>

#include "textio/ending.h"
#include "textio/platform.h"
#include "textio/text_file.h"

namespace gmimp {
namespace {

// The pause prompt; its first word is this program's own.
constexpr std::string_view pause_prompt =
    "GMIMP Pause - Enter command<CR> or <CR> to continue.\n";

constexpr std::size_t longest_typed_line = 1023;

}  // namespace

void console_line(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 3);
  line += ' ';
  line += text;
  line += "\r\n";
  platform::write_standard_output(line);
}

void pause_for_enter() {
  std::string typed;
  for (;;) {
    platform::write_standard_output(pause_prompt);
    if (!platform::read_standard_input_line(typed, longest_typed_line)) return;
    if (typed.empty()) return;
    run_command(typed);
  }
}

int run_command(std::string_view command) { return platform::run_command(command); }

void stop_run() {
  write_out_all_files();
  close_all_files();
  throw RunEnding{0};
}

void stop_with_message(std::string_view message) {
  console_line(message);
  // What was written is on disk before the program waits for the user.
  write_out_all_files();
  pause_for_enter();
  stop_run();
}

}  // namespace gmimp
