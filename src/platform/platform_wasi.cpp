// WASI side of the platform layer (WebAssembly, as Node's node:wasi or a page runs it),
// beside platform_posix_files.cpp for files and the console. WASI has no processes: no
// command interpreter, one core, no memory hints.
//
// The working directory is the host's first granted directory (the first preopen). A
// host that names it by its absolute path, as the Node runner does, gets failure reports
// with the same full paths as the native program; one that names it "." gets paths from
// "/".
#include <sys/stat.h>
#include <unistd.h>
#include <wasi/api.h>

#include <string>

#include "platform/platform.h"

namespace gmimp::platform {
namespace {

constexpr __wasi_fd_t first_preopen = 3;

// Makes the first granted directory the working directory when its name is absolute
// (wasi-libc starts in "/"). Runs before main, as a working directory is set before a
// native program starts.
[[gnu::constructor]] void enter_first_granted_directory() {
  __wasi_prestat_t prestat{};
  if (__wasi_fd_prestat_get(first_preopen, &prestat) != __WASI_ERRNO_SUCCESS ||
      prestat.tag != __WASI_PREOPENTYPE_DIR) {
    return;
  }
  std::string name(prestat.u.dir.pr_name_len, '\0');
  if (__wasi_fd_prestat_dir_name(first_preopen, reinterpret_cast<std::uint8_t*>(name.data()),
                                 name.size()) != __WASI_ERRNO_SUCCESS) {
    return;
  }
  if (name.starts_with('/')) (void)::chdir(name.c_str());
}

}  // namespace

int run_command(std::string_view command) {
  std::string note = "no command interpreter under WASI; not run: ";
  note += command;
  note += '\n';
  write_standard_error(note);
  return -1;
}

unsigned available_cores() { return 1; }

void advise_large_block(void* /*begin*/, std::size_t /*size*/) {}

void make_output_folder() { (void)::mkdir("output", 0777); }

}  // namespace gmimp::platform
