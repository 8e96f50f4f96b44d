// gmimp-scenario: distances of sites from a rupture and the scenario map around it, for
// the console and for the page, which runs it as a WebAssembly command.
#include <string_view>
#include <vector>

#include "scenario_tool/tool_run.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return gmimp::scenario_tool::tool_main(args, gmimp::scenario_tool::console_streams());
}
