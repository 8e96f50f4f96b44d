// The console: program lines on standard output, the pause on standard input, and the
// command interpreter.
#pragma once

#include <string_view>

namespace gmimp {

// Writes one line to standard output: one blank, the bytes of `text` unchanged, CR LF.
void console_line(std::string_view text);

// Writes the prompt (ending in LF only) and reads lines of at most 1023 bytes from
// standard input: an empty line, or the end of standard input, ends the pause; any
// other line is run by the command interpreter and the prompt is shown again.
void pause_for_enter();

// Runs `command` (trailing blanks removed) through the system's command interpreter
// and waits for it. Returns its exit status, or -1 when it cannot be started.
int run_command(std::string_view command);

}  // namespace gmimp
