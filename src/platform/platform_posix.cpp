// POSIX side of the platform layer: the command interpreter, the cores, the memory hint.
// Files and the console are in platform_posix_files.cpp.
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>

#include <string>

#include "platform/platform.h"

extern char** environ;

namespace gmimp::platform {

int run_command(std::string_view command) {
  std::string text(command);
  char shell[] = "/bin/sh";
  char dash_c[] = "-c";
  char* argv[] = {shell, dash_c, text.data(), nullptr};
  // The command gets the system's default for the signal of a too large file, whatever
  // this program made of it.
  posix_spawnattr_t attributes;
  if (::posix_spawnattr_init(&attributes) != 0) return -1;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, shell, nullptr, &attributes, argv, environ);
  ::posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool same_file_name(std::string_view a, std::string_view b) { return a == b; }

unsigned available_cores() {
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

void advise_large_block(void* begin, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  // Below a large page's size the hint cannot help and costs a system call.
  constexpr std::size_t smallest_advised = std::size_t{4} << 20;
  if (size < smallest_advised) return;
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (page_size <= 0) return;
  const auto page = static_cast<std::uintptr_t>(page_size);
  const auto address = reinterpret_cast<std::uintptr_t>(begin);
  // madvise takes whole pages; the partial pages at both ends stay as they are.
  const std::uintptr_t first = (address + page - 1) / page * page;
  const std::uintptr_t last = (address + size) / page * page;
  if (last > first) {
    (void)::madvise(static_cast<char*>(begin) + (first - address), last - first, MADV_HUGEPAGE);
  }
#else
  (void)begin;
  (void)size;
#endif
}

void make_output_folder() { run_command("mkdir output"); }

void refuse_writes_beyond_size_limit() { (void)::signal(SIGXFSZ, SIG_IGN); }

}  // namespace gmimp::platform
