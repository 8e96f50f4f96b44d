#include "platform/console.h"

#include <string>

#include "platform/platform.h"

namespace gmimp {
namespace {

// The pause prompt; its first word is this program's own.
constexpr std::string_view pause_prompt = "GMIMP Pause - Enter command<CR> or <CR> to continue.\n";

constexpr std::size_t longest_typed_line = 1023;

// Reads one typed line without its line end (LF, or CR LF from a console that sends
// it); a longer line is cut to its first 1023 bytes and the rest of it dropped. One byte
// at a time, so that what follows the line stays for a command run at the pause. Returns
// false when standard input has no more lines.
bool read_typed_line(std::string& line) {
  line.clear();
  bool got_any = false;
  char byte = 0;
  while (platform::read_standard_input_byte(byte)) {
    got_any = true;
    if (byte == '\n') break;
    if (line.size() < longest_typed_line) line.push_back(byte);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return got_any;
}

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
    if (!read_typed_line(typed)) return;
    if (typed.empty()) return;
    run_command(typed);
  }
}

int run_command(std::string_view command) {
  while (!command.empty() && command.back() == ' ') command.remove_suffix(1);
  return platform::run_command(command);
}

}  // namespace gmimp
