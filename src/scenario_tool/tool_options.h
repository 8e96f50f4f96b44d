// The command line of gmimp-scenario: what to compute (distances, a map, the labels of a
// table), the rupture, the sites, the scenario and where to write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scenario/rupture_surface.h"

namespace gmimp::scenario_tool {

enum class ToolCommand { distances, map, labels, help, version };

struct ToolOptions {
  ToolCommand command = ToolCommand::help;
  scenario::RuptureGeometry rupture;
  bool rupture_given = false;
  std::string trace_file;  // the trace's points in a file, one "lon lat" a line
  std::string sites;  // a file of sites, one "lon lat [site class]" a line
  std::string table;  // the coefficient table
  std::string out;    // the file written; empty: standard output
  // The scenario of a map, as written (checked when it is drawn).
  std::string Mw, fault_type, event_type, site_class, measure;
  float epsilon = 0;
  double margin_km = 50;
  int n_lon = 200, n_lat = 200;
  std::string unit;
  bool allow_outside_range = false;
};

struct ToolCommandLine {
  ToolOptions options;
  std::string usage_error;  // empty when the command line can be followed
};

// Reads the arguments after the program name: a command, then options. Numbers are read
// to the nearest binary64 (binary32 for epsilon), in decimal with an optional exponent.
ToolCommandLine parse_tool_command_line(const std::vector<std::string_view>& args);

// A real in decimal ("-12.5", "1e-3"), to the nearest binary64, or false.
bool read_real(std::string_view text, double& value);
bool read_real(std::string_view text, float& value);

std::string tool_help_text();

}  // namespace gmimp::scenario_tool
