// WASI side of the platform layer (WebAssembly, as Node's node:wasi or a page runs it),
// beside platform_posix_files.cpp for files and the console. WASI has no processes: no
// command interpreter, one core, no memory hints. The working directory is the host's
// first granted directory (wasi_working_directory.cpp).
#include <sys/stat.h>

#include <string>

#include "platform/platform.h"

namespace gmimp::platform {

int run_command(std::string_view command) {
  std::string note = "no command interpreter under WASI; not run: ";
  note += command;
  note += '\n';
  write_standard_error(note);
  return -1;
}

bool same_file_name(std::string_view a, std::string_view b) { return a == b; }

unsigned available_cores() { return 1; }

void advise_large_block(void* /*begin*/, std::size_t /*size*/) {}

void make_output_folder() { (void)::mkdir("output", 0777); }

// WASI has no signals: a refused write is already a failed write.
void refuse_writes_beyond_size_limit() {}

}  // namespace gmimp::platform
