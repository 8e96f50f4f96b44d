// The working directory of a WASI program (gmimp.wasm, gmimp-plot.wasm): the host's first
// granted directory (the first preopen). A host that names it by its absolute path, as
// web/run_wasi.mjs does, gets failure reports and messages with the same full paths as
// the native programs; one that names it "." gets paths from "/". Linked into every WASI
// program of the project, before main, as a working directory is set before a native
// program starts.
#include <unistd.h>
#include <wasi/api.h>

#include <cstdint>
#include <string>

namespace {

constexpr __wasi_fd_t first_preopen = 3;

// wasi-libc starts in "/"; a granted directory with an absolute name becomes the current one.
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
