/*
 * Expands @FILE arguments in two passes: the first loads the files into strings held by the
 * result, the second builds the argument list, taking the files in the same order. Lines are views
 * into those strings and plain arguments are views of the caller's text, so both must outlive the
 * list.
 */
#include "scenario_tool/argument_files.h"

#include <cstdio>
#include <memory>

#include "scenario/number_text.h"

namespace gmimp::scenario_tool {
namespace {

bool is_argument_file(std::string_view arg) { return arg.size() > 1 && arg[0] == '@'; }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

FileRead read_whole_file(const std::string& path, std::string& bytes) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return FileRead::not_opened;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart. Bytes
  // read before an error stay in `bytes`.
  return std::ferror(file.get()) ? FileRead::not_read : FileRead::read;
}

std::vector<std::string_view> argument_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // Without this exit, npos + 1 would wrap to 0, nothing would be removed and the loop would not
    // end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

ExpandedArguments expand_argument_files(const std::vector<std::string_view>& args) {
  ExpandedArguments expanded;
  // Every file is read before any view of it is taken: the strings stay where they are.
  for (const std::string_view arg : args) {
    if (!is_argument_file(arg)) continue;
    const std::string path(arg.substr(1));
    if (read_whole_file(path, expanded.files.emplace_back()) != FileRead::read) {
      expanded.problem = scenario::joined({path, ": cannot be read"});
      return expanded;
    }
  }
  // Advances once per @FILE, in step with the first pass.
  std::size_t file = 0;
  for (const std::string_view arg : args) {
    if (!is_argument_file(arg)) {
      expanded.args.push_back(arg);
      continue;
    }
    for (const std::string_view line : argument_lines(expanded.files[file++])) {
      expanded.args.push_back(line);
    }
  }
  return expanded;
}

}  // namespace gmimp::scenario_tool
