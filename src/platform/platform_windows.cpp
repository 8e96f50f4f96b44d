// Windows side of the platform layer: files, console and the command interpreter
// through the Windows API, with bytes passed unchanged in every direction.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/platform.h"

namespace gmimp::platform {
namespace {

// INVALID_HANDLE_VALUE is the all-ones pointer, so it becomes the invalid value -1.
HANDLE handle_of(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

FileHandle file_handle(HANDLE handle) {
  return FileHandle{reinterpret_cast<std::intptr_t>(handle)};
}

// The most one ReadFile or WriteFile call is asked to move.
constexpr std::size_t largest_transfer = DWORD{1} << 30;

OpenError classify(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return OpenError::not_found;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return OpenError::access_denied;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_UNIT:
      return OpenError::no_device;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return OpenError::already_exists;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return OpenError::bad_name;
    default:
      return OpenError::other;
  }
}

HANDLE create_file(const std::string& path, DWORD access, DWORD disposition) {
  // Not inheritable: a command run at the pause gets the console, not the data files.
  return ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool write_fully(HANDLE handle, const char* bytes, std::size_t size) {
  while (size > 0) {
    const DWORD asked = static_cast<DWORD>(std::min(size, largest_transfer));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes, asked, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

bool write_standard(DWORD which, std::string_view bytes) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;  // no console at all
  return write_fully(handle, bytes.data(), bytes.size());
}

bool is_disk_file(HANDLE handle) { return ::GetFileType(handle) == FILE_TYPE_DISK; }

}  // namespace

OpenResult open_read_write(const std::string& path, bool create_missing) {
  OpenResult result;
  HANDLE handle =
      create_file(path, GENERIC_READ | GENERIC_WRITE, create_missing ? OPEN_ALWAYS : OPEN_EXISTING);
  if (handle != INVALID_HANDLE_VALUE) {
    // OPEN_ALWAYS says ERROR_ALREADY_EXISTS when it found a file and made none.
    result.created = create_missing && ::GetLastError() != ERROR_ALREADY_EXISTS;
    result.handle = file_handle(handle);
    return result;
  }
  const DWORD first_error = ::GetLastError();
  // A read-only file or medium, or a file another program holds open for writing, may
  // still be read; both share modes stay open so that the other program is not blocked.
  if (first_error == ERROR_ACCESS_DENIED || first_error == ERROR_WRITE_PROTECT ||
      first_error == ERROR_SHARING_VIOLATION) {
    handle = create_file(path, GENERIC_READ, OPEN_EXISTING);
    if (handle != INVALID_HANDLE_VALUE) {
      result.handle = file_handle(handle);
      result.read_only = true;
      return result;
    }
  }
  result.error = classify(first_error);
  return result;
}

OpenError change_directory(const std::string& path) {
  if (::SetCurrentDirectoryA(path.c_str())) return OpenError::none;
  const DWORD error = ::GetLastError();
  // A path that names a file, not a folder.
  if (error == ERROR_DIRECTORY) return OpenError::not_found;
  return classify(error);
}

std::string full_path(const std::string& path) {
  std::string resolved(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(resolved.size()),
                                            resolved.data(), nullptr);
    if (length == 0) return path;  // not resolvable: the report shows the path as given
    if (length < resolved.size()) {
      resolved.resize(length);
      return resolved;
    }
    resolved.assign(length, '\0');  // `length` counts the terminating zero here
  }
}

bool read_whole_file(FileHandle file, FileBytes& bytes) {
  constexpr DWORD chunk = DWORD{1} << 16;
  const HANDLE handle = handle_of(file);
  bytes = {};
  if (is_disk_file(handle)) {
    LONG high = 0;
    if (::SetFilePointer(handle, 0, &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        ::GetLastError() != NO_ERROR) {
      return false;
    }
    // With room for a read past the end, which finds that the file has not grown.
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle, &size) && size.QuadPart > 0) {
      bytes.room(static_cast<std::size_t>(size.QuadPart) + chunk);
    }
  }
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle, bytes.room(chunk), chunk, &got, nullptr)) {
      return ::GetLastError() == ERROR_BROKEN_PIPE;  // a pipe ends when its writer closes
    }
    if (got == 0) return true;
    bytes.size += got;
  }
}

bool write_all(FileHandle file, const char* bytes, std::size_t size) {
  return write_fully(handle_of(file), bytes, size);
}

bool same_file(FileHandle a, FileHandle b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  if (!::GetFileInformationByHandle(handle_of(a), &first) ||
      !::GetFileInformationByHandle(handle_of(b), &second)) {
    return false;
  }
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

bool cut_to_empty(FileHandle file) {
  const HANDLE handle = handle_of(file);
  if (!is_disk_file(handle)) return true;
  LARGE_INTEGER start{};
  return ::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle);
}

bool remove_file(const std::string& path) { return ::DeleteFileA(path.c_str()) != 0; }

bool cut_at_position(FileHandle file) {
  const HANDLE handle = handle_of(file);
  if (!is_disk_file(handle)) return true;  // devices and pipes have nothing to cut
  return ::SetEndOfFile(handle) != 0;
}

void close_file(FileHandle file) {
  if (file.valid()) ::CloseHandle(handle_of(file));
}

bool write_standard_output(std::string_view bytes) {
  return write_standard(STD_OUTPUT_HANDLE, bytes);
}

bool write_standard_error(std::string_view bytes) {
  return write_standard(STD_ERROR_HANDLE, bytes);
}

bool read_standard_input_byte(char& byte) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
  DWORD got = 0;
  return ::ReadFile(input, &byte, 1, &got, nullptr) && got == 1;
}

int run_command(std::string_view command) {
  std::string interpreter(MAX_PATH, '\0');
  const UINT length = ::GetSystemDirectoryA(interpreter.data(), MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return -1;
  interpreter.resize(length);
  interpreter += "\\cmd.exe";

  std::string command_line = interpreter;
  command_line += " /c ";
  command_line += command;

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // The interpreter is named apart from the command line, so that a system folder with
  // blanks in its name still starts the right program.
  if (!::CreateProcessA(interpreter.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &process)) {
    return -1;
  }
  ::CloseHandle(process.hThread);
  DWORD status = 0;
  const bool ended = ::WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                     ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  return ended ? static_cast<int>(status) : -1;
}

bool same_file_name(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // The names as the system sees them (CreateFileA takes the ANSI code page), compared as
  // its file systems compare names: ordinally, with the system's own upper-case table.
  const auto wide = [](std::string_view name) {
    std::wstring text;
    const int size = static_cast<int>(name.size());
    const int length = ::MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0);
    if (length <= 0) return text;
    text.resize(static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_ACP, 0, name.data(), size, text.data(), length);
    return text;
  };
  const std::wstring wide_a = wide(a);
  const std::wstring wide_b = wide(b);
  if (wide_a.empty() || wide_b.empty()) return false;
  return ::CompareStringOrdinal(wide_a.data(), static_cast<int>(wide_a.size()), wide_b.data(),
                                static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

unsigned available_cores() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) &&
      process_mask != 0) {
    unsigned count = 0;
    for (; process_mask != 0; process_mask &= process_mask - 1) ++count;
    return count;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
}

// Windows gives large pages only to privileged processes; the block stays as it is.
void advise_large_block(void* /*begin*/, std::size_t /*size*/) {}

void make_output_folder() { run_command("md output"); }

// Windows has no file-size limit of a process: a refused write is already a failed write.
void refuse_writes_beyond_size_limit() {}

}  // namespace gmimp::platform
