// The command line of gmimp-scenario: what to compute (distances, a map, a control file,
// the labels of a table), the rupture, the sites, the scenario and where to write.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/rupture_surface.h"

namespace gmimp::scenario_tool {

enum class ToolCommand { distances, map, control, labels, help, version };

// The texts of a control file's values, for `control`, each as given: absent when its
// option is not given.
struct ControlTextOptions {
  std::optional<std::array<std::string, 3>> site_classes;
  std::optional<std::string> Rrup_min, Rrup_max, No_dis1, iflag_specific_sites;
  bool site_list = false;  // the file goes on with a site list (of `sites`, none or more)
  std::vector<std::array<std::string, 5>> sites;  // Mw, fault type, event type, class, Rrup
  std::string sources;                            // the file of the lines' sources; empty: none
};

struct ToolOptions {
  ToolCommand command = ToolCommand::help;
  scenario::RuptureGeometry rupture;
  bool rupture_given = false;
  std::string trace_file;  // the trace's points in a file, one "lon lat" a line
  std::string sites;       // a file of sites, one "lon lat [site class]" a line
  std::string table;       // the coefficient table
  std::string out;         // the file written; empty: standard output
  // The scenario of a map or of a control file, as written (a map's is checked when it
  // is drawn); absent when not given.
  std::optional<std::string> Mw, fault_type, event_type;
  std::string site_class, measure;
  float epsilon = 0;
  double margin_km = 50;
  int n_lon = 200, n_lat = 200;
  std::string unit;
  bool allow_outside_range = false;
  ControlTextOptions control;
};

struct ToolCommandLine {
  ToolOptions options;
  std::string usage_error;  // empty when the command line can be followed
};

// Reads the arguments after the program name: a command, then options. Numbers are read
// to the nearest binary64 (binary32 for epsilon), in decimal with an optional exponent;
// the texts of a control file's values are taken as they are, but for a line end, which
// is refused.
ToolCommandLine parse_tool_command_line(const std::vector<std::string_view>& args);

// A real in decimal ("-12.5", "1e-3"), to the nearest binary64, or false.
bool read_real(std::string_view text, double& value);
bool read_real(std::string_view text, float& value);

std::string tool_help_text();

}  // namespace gmimp::scenario_tool
