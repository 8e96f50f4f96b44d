// Checks of the Windows platform layer through the Windows API itself: sharing and
// read-only fallbacks, the open-failure groups, cutting, full paths and cmd. Runs on
// Windows or under Wine; prints every failed check and exits with their number.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace gmimp::platform {
namespace {

// Shared by all checks below and returned by main as the exit code, so 0 means success.
int failed_checks = 0;

// Reports and goes on instead of stopping, so one run shows all the failed checks and the cleanup
// at the end is still reached.
void check(bool condition, const char* what, int line) {
  if (condition) return;
  std::fprintf(stderr, "platform_windows_test.cpp:%d: failed: %s\n", line, what);
  ++failed_checks;
}
// Has to be a macro: #condition gives the text of the check and __LINE__ the line of the caller,
// neither of which a function could get from its argument.
#define CHECK(condition) check((condition), #condition, __LINE__)

const char* name_of(OpenError error) {
  switch (error) {
    case OpenError::none:
      return "none";
    case OpenError::not_found:
      return "not_found";
    case OpenError::access_denied:
      return "access_denied";
    case OpenError::no_device:
      return "no_device";
    case OpenError::already_exists:
      return "already_exists";
    case OpenError::bad_name:
      return "bad_name";
    case OpenError::other:
      return "other";
  }
  return "?";
}

void check_error(const std::string& path, OpenError expected, int line) {
  // If the open succeeds against expectation, the handle is closed below so that the file does not
  // stay held and disturb later checks.
  const OpenResult opened = open_read_write(path);
  if (opened.error == expected && !opened.handle.valid()) return;
  std::fprintf(stderr, "platform_windows_test.cpp:%d: failed: %s gives %s, not %s\n", line,
               path.c_str(), name_of(opened.error), name_of(expected));
  close_file(opened.handle);
  ++failed_checks;
}
#define CHECK_ERROR(path, expected) check_error((path), (expected), __LINE__)

// The whole file as read_whole_file reads it, or "(refused)".
std::string read_whole(FileHandle file) {
  // The view points into `bytes`, which ends with this function, so the result is copied into a
  // string of its own.
  FileBytes bytes;
  if (!read_whole_file(file, bytes)) return "(refused)";
  return std::string(bytes.view());
}

std::string contents(const std::string& path) {
  // open_read_write creates a file that is missing, so a wrong path here would give an empty text
  // and leave a new file behind, not an error.
  const OpenResult opened = open_read_write(path);
  std::string bytes = read_whole(opened.handle);
  close_file(opened.handle);
  return bytes;
}

// Plays the other program. `share` is what this handle still allows others to do, and the caller
// has to close the handle.
HANDLE hold(const std::string& path, DWORD share) {
  return ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void creates_opens_without_truncating_and_cuts() {
  OpenResult opened = open_read_write("fresh.txt");
  CHECK(opened.error == OpenError::none && opened.handle.valid() && !opened.read_only);
  CHECK(read_whole(opened.handle).empty());
  // 25 is the length of both lines with their endings, 12 and 13 bytes.
  CHECK(write_all(opened.handle, "first line\r\nsecond line\r\n", 25));
  close_file(opened.handle);
  CHECK(contents("fresh.txt") == "first line\r\nsecond line\r\n");

  opened = open_read_write("fresh.txt");
  // Opening keeps the old 25 bytes and starts at position 0, so the five new ones overwrite the
  // beginning. Without the cut the other 20 would still follow them.
  CHECK(write_all(opened.handle, "new\r\n", 5) && cut_at_position(opened.handle));
  close_file(opened.handle);
  CHECK(contents("fresh.txt") == "new\r\n");
}

void falls_back_to_reading_when_another_program_holds_the_file() {
  const OpenResult made = open_read_write("held.txt");
  CHECK(write_all(made.handle, "held\r\n", 6));
  close_file(made.handle);

  // The holder may write and lets others read only. An open for writing is therefore refused, and
  // the fallback for reading succeeds only if it in turn shares writing with the holder.
  const HANDLE holder = hold("held.txt", FILE_SHARE_READ);
  CHECK(holder != INVALID_HANDLE_VALUE);
  const OpenResult opened = open_read_write("held.txt");
  CHECK(opened.error == OpenError::none && opened.read_only);
  CHECK(read_whole(opened.handle) == "held\r\n");
  CHECK(!write_all(opened.handle, "x", 1));
  close_file(opened.handle);
  ::CloseHandle(holder);

  // Sharing nothing shuts out the reading fallback too. The first holder had to be closed before
  // this, or this open would itself be refused.
  const HANDLE exclusive = hold("held.txt", 0);
  CHECK(exclusive != INVALID_HANDLE_VALUE);
  CHECK_ERROR("held.txt", OpenError::other);
  ::CloseHandle(exclusive);
}

void falls_back_to_reading_a_read_only_file() {
  const OpenResult made = open_read_write("read_only.txt");
  CHECK(write_all(made.handle, "kept\r\n", 6));
  close_file(made.handle);
  // The attribute is taken off again at the end, because DeleteFileA refuses a read-only file and
  // the scratch folder could then not be removed.
  CHECK(::SetFileAttributesA("read_only.txt", FILE_ATTRIBUTE_READONLY));
  // An administrator under Wine may still write such a file; the fallback is for the
  // case that the system refuses.
  const HANDLE writer = hold("read_only.txt", FILE_SHARE_READ | FILE_SHARE_WRITE);
  // The expected answer is measured, not assumed: the platform layer must report read_only exactly
  // when this direct attempt to open for writing was refused.
  const bool writing_refused = writer == INVALID_HANDLE_VALUE;
  if (!writing_refused) ::CloseHandle(writer);
  const OpenResult opened = open_read_write("read_only.txt");
  CHECK(opened.error == OpenError::none && opened.read_only == writing_refused);
  CHECK(read_whole(opened.handle) == "kept\r\n");
  close_file(opened.handle);
  ::SetFileAttributesA("read_only.txt", FILE_ATTRIBUTE_NORMAL);
}

void groups_the_open_failures() {
  // The missing part has to be a folder, since a missing file in an existing folder would simply
  // be created.
  CHECK_ERROR("no_such_folder\\file.txt", OpenError::not_found);
  CHECK_ERROR("./no_such_folder/file.txt", OpenError::not_found);
  CHECK(::CreateDirectoryA("folder", nullptr));
  CHECK_ERROR("folder", OpenError::access_denied);
  CHECK_ERROR("bad<name>.txt", OpenError::bad_name);
  ::RemoveDirectoryA("folder");
}

std::string current_folder() {
  char folder[MAX_PATH];
  // On success the returned length leaves out the terminating NUL, so it is the length of the
  // string.
  const DWORD length = ::GetCurrentDirectoryA(MAX_PATH, folder);
  return std::string(folder, length);
}

void resolves_full_paths() {
  const std::string here = current_folder();
  CHECK(full_path("./input/Variables.ctl") == here + "\\input\\Variables.ctl");
  // The folder "a" does not exist; the step up is worked out on the text of the path alone.
  CHECK(full_path("a\\..\\b.txt") == here + "\\b.txt");
}

void shows_a_path_too_long_for_the_system_as_given() {
  // MAX_PATH is 260, so the name has 300 characters.
  const std::string long_name(MAX_PATH + 40, 'l');
  CHECK(full_path(long_name) == long_name);
  CHECK_ERROR(long_name, OpenError::bad_name);
}

bool folder_exists(const char* name) {
  const DWORD attributes = ::GetFileAttributesA(name);
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so without the first
  // test a missing name would count as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void runs_commands_through_cmd() {
  make_output_folder();
  CHECK(folder_exists("output"));
  CHECK(run_command("md output") != 0);  // it exists now
  // The exit code of the command comes back unchanged, and blanks after it do no harm.
  CHECK(run_command("exit 7   ") == 7);
  CHECK(run_command("if exist output (exit 3) else (exit 4)") == 3);
  ::RemoveDirectoryA("output");
}

// Names that differ in case only name one file, as the file system itself finds it.
void compares_names_as_the_file_system_does() {
  CHECK(same_file_name("output/GMIMPs_6.5-M-SS-II.dat", "output/GMIMPs_6.5-M-SS-II.dat"));
  CHECK(same_file_name("output/GMIMPs_6.5-M-SS-II.dat", "output/GMIMPs_6.5-M-SS-ii.dat"));
  CHECK(same_file_name("output/GMIMPs_6.5-m-ss-I.dat", "output/GMIMPs_6.5-M-SS-i.dat"));
  CHECK(!same_file_name("output/GMIMPs_6.5-M-SS-II.dat", "output/GMIMPs_6.5-M-SS-III.dat"));
  CHECK(!same_file_name("output/GMIMPs_6.5-M-SS-I.dat", "output/GMIMPs_6.4-M-SS-I.dat"));
  // The system agrees: the file made under one name is opened under the other.
  const HANDLE made = ::CreateFileA("Case.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  CHECK(made != INVALID_HANDLE_VALUE);
  ::CloseHandle(made);
  CHECK(same_file_name("Case.txt", "CASE.TXT"));
  CHECK(::GetFileAttributesA("CASE.TXT") != INVALID_FILE_ATTRIBUTES);
  ::DeleteFileA("Case.txt");
}

// A folder of its own under the temporary folder, removed again at the end.
std::string enter_scratch_folder() {
  char temporary[MAX_PATH];
  // The path from GetTempPathA ends in a backslash, so the name can follow directly. The process
  // number keeps two runs at the same time in separate folders.
  const DWORD length = ::GetTempPathA(MAX_PATH, temporary);
  const std::string folder =
      std::string(temporary, length) + "gmimp-platform-" + std::to_string(::GetCurrentProcessId());
  ::CreateDirectoryA(folder.c_str(), nullptr);
  ::SetCurrentDirectoryA(folder.c_str());
  return folder;
}

void leave_scratch_folder(const std::string& folder) {
  // RemoveDirectoryA removes only an empty folder, and not one that is still the current folder,
  // hence the order: delete the files, step out, remove. A test that leaves a new file behind
  // needs its name in this list.
  for (const char* name : {"fresh.txt", "held.txt", "read_only.txt"}) ::DeleteFileA(name);
  ::SetCurrentDirectoryA("..");
  ::RemoveDirectoryA(folder.c_str());
}

}  // namespace
}  // namespace gmimp::platform

int main() {
  using namespace gmimp::platform;
  // Must come first: the tests use relative names, and they would otherwise create and delete
  // files in the folder the program was started from.
  const std::string folder = enter_scratch_folder();
  creates_opens_without_truncating_and_cuts();
  falls_back_to_reading_when_another_program_holds_the_file();
  falls_back_to_reading_a_read_only_file();
  groups_the_open_failures();
  resolves_full_paths();
  shows_a_path_too_long_for_the_system_as_given();
  runs_commands_through_cmd();
  compares_names_as_the_file_system_does();
  leave_scratch_folder(folder);
  if (failed_checks == 0) std::fprintf(stderr, "all checks passed\n");
  return failed_checks;
}
