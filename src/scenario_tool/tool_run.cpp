/*
 * Runs one command of the tool, from its arguments to the bytes it writes. A command fills one
 * string and returns an Ending, and tool_main then either writes that string or reports the
 * ending's message. The helpers for the rupture, sites, table and scenario fill an object passed
 * by reference and hand the first problem straight up to their caller. Each call builds its own
 * data, so nothing is kept from one run to the next. The `control` command also writes a second
 * file itself, before its main text is handed back.
 */
#include "scenario_tool/tool_run.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "model/application_range.h"
#include "model/categorical_terms.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "plot/scenario_map_figure.h"
#include "run/input_files.h"
#include "scenario/local_projection.h"
#include "scenario/number_text.h"
#include "scenario/scenario_map.h"
#include "scenario/site_distances.h"
#include "scenario_tool/argument_files.h"
#include "scenario_tool/control_command.h"
#include "scenario_tool/site_text.h"
#include "scenario_tool/tool_options.h"
#include "textio/endings.h"

namespace gmimp::scenario_tool {
namespace {

using scenario::joined;

// A problem that ends a command: its exit status and its line.
struct Ending {
  // The default is success, so `return {}` means that a step went well.
  int status = exit_success;
  std::string message;
};

// The status alone decides, so a problem given with exit_success would pass unnoticed whatever its
// message says.
bool ended(const Ending& e) { return e.status != exit_success; }

Ending input_error(std::string message) { return {exit_input_error, std::move(message)}; }

// unique_ptr does not call its deleter for a null pointer, so fclose gets only files that were
// opened.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

Ending read_file(const std::string& path, std::string& bytes) {
  switch (read_whole_file(path, bytes)) {
    case FileRead::read:
      return {};
    case FileRead::not_opened:
      return {exit_file_error, joined({path, ": cannot be opened"})};
    case FileRead::not_read:
      break;
  }
  return {exit_file_error, joined({path, ": cannot be read"})};
}

// `bytes` into the file `path`, or to `out` when `path` is empty.
Ending write_output(const std::string& path, const std::string& bytes,
                    const std::function<bool(std::string_view)>& out) {
  // `out` is called only for an empty path. A caller that is sure of its path can therefore pass
  // an empty function, as `control` does; calling that one would throw.
  if (path.empty()) {
    return out(bytes) ? Ending{} : Ending{exit_file_error, "standard output: cannot be written"};
  }
  // Binary mode keeps line ends as they are on Windows. An existing file is emptied here, before
  // anything is written.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return {exit_file_error, joined({path, ": cannot be created"})};
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts too, because buffered bytes may reach the disk only then.
  if (std::fclose(file) != 0 || !written) {
    return {exit_file_error, joined({path, ": cannot be written"})};
  }
  return {};
}

// Declared ahead because trace_of reads its points through it.
Ending sites_of(const std::string& path, std::vector<SiteLine>& sites);

// The trace's points from --trace-file: a list of sites without site classes.
Ending trace_of(const std::string& path, std::vector<scenario::GeoPoint>& trace) {
  std::vector<SiteLine> points;
  if (Ending e = sites_of(path, points); ended(e)) return e;
  for (const SiteLine& p : points) {
    if (!p.site_class.empty()) {
      return input_error(joined({path, ": line ", std::to_string(p.line),
                                 ": a point of the trace is a longitude and a latitude"}));
    }
    // Points are appended in the order of the file, after any that `trace` already holds.
    trace.push_back({p.lon, p.lat});
  }
  return {};
}

Ending rupture_of(const ToolOptions& options, scenario::RuptureSurface& surface) {
  if (!options.rupture_given) {
    return input_error("the rupture needs --trace (or --trace-file), --dip, --top and --bottom");
  }
  // A copy, since the options are const and the points of a trace file are added to it.
  scenario::RuptureGeometry rupture = options.rupture;
  if (!options.trace_file.empty()) {
    if (Ending e = trace_of(options.trace_file, rupture.trace); ended(e)) return e;
  }
  const std::string problem = scenario::make_rupture_surface(rupture, surface);
  if (!problem.empty()) return input_error(joined({"bad rupture: ", problem}));
  return {};
}

Ending sites_of(const std::string& path, std::vector<SiteLine>& sites) {
  std::string text;
  if (Ending e = read_file(path, text); ended(e)) return e;
  if (std::string problem = read_site_lines(text, sites); !problem.empty()) {
    return input_error(joined({path, ": ", problem}));
  }
  for (const SiteLine& s : sites) {
    // The parser's own problems are told first; this range check then applies to sites and trace
    // points alike, and names the line in the file.
    if (!scenario::on_the_map({s.lon, s.lat})) {
      return input_error(joined(
          {path, ": line ", std::to_string(s.line), ": (", scenario::shortest_text(s.lon), ", ",
           scenario::shortest_text(s.lat), ") is not a longitude and latitude in degrees"}));
    }
  }
  return {};
}

Ending table_of(const std::string& path, CoefficientTable& table) {
  if (path.empty()) return input_error("--table names the coefficient table");
  // Opened only to tell a missing file in the tool's own words. The handle is closed at the end of
  // this `if`, before the loader opens the path itself.
  if (const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb")); !file) {
    return {exit_file_error, joined({path, ": cannot be opened"})};
  }
  TextFile file;
  const Outcome loaded =
      load_coefficient_table(file, path, largest_array_bytes, table, ByteOrderMark::skip);
  // Two kinds of problem are kept apart: a failure becomes a file error with its full report,
  // while any other outcome that does not go on is an input error with its message.
  if (loaded.kind() == Outcome::Kind::failure) {
    std::string message =
        failure_report(loaded.failure_number(), loaded.unit(), loaded.full_path());
    if (!loaded.note().empty()) message += joined({"; ", loaded.note()});
    return {exit_file_error, std::move(message)};
  }
  if (!loaded.goes_on()) return input_error(std::string(loaded.message()));
  return {};
}

Ending distances(const ToolOptions& options, std::string& csv) {
  scenario::RuptureSurface surface;
  if (Ending e = rupture_of(options, surface); ended(e)) return e;
  if (options.sites.empty()) return input_error("distances needs --sites FILE");
  std::vector<SiteLine> sites;
  if (Ending e = sites_of(options.sites, sites); ended(e)) return e;
  // The order of these names must match the order in which the loop below appends its fields.
  csv = "site,lon,lat,site_class,rrup_km,rjb_km,rx_km,rrup_float32\n";
  for (std::size_t k = 0; k < sites.size(); ++k) {
    const SiteLine& s = sites[k];
    // The site is projected with the surface's own projection, so that both lie in the same plane.
    const scenario::SiteDistances d =
        scenario::site_distances(surface, scenario::to_plane(surface.projection, {s.lon, s.lat}));
    // The site's place in the list, counted from 1, not its line in the file.
    csv += std::to_string(k + 1);
    for (const double v : {s.lon, s.lat}) {
      csv += ',';
      scenario::append_shortest(csv, v);
    }
    csv += ',';
    // A site without a class leaves the field empty, but the commas around it stay, so the columns
    // keep their places.
    csv += s.site_class;
    for (const double v : {d.rrup, d.rjb, d.rx}) {
      csv += ',';
      scenario::append_shortest(csv, v);
    }
    csv += ',';
    scenario::append_shortest(csv, static_cast<float>(d.rrup));
    csv += '\n';
  }
  return {};
}

// The measure by its label or its number from 1.
Ending measure_of(const CoefficientTable& table, const std::string& measure, int& i) {
  // Labels are tried before numbers, so a label that reads as a number wins over that number.
  for (int k = 1; k <= n_measures; ++k) {
    if (table.label[static_cast<std::size_t>(k - 1)].trimmed() == measure) {
      i = k;
      return {};
    }
  }
  double number = 0;
  // The range is checked before the cast, which keeps the cast within an int. "2.0" gives measure
  // 2; "2.5" is refused because it differs from its cast, 2.
  if (read_real(measure, number) && number >= 1 && number <= n_measures &&
      number == static_cast<int>(number)) {
    i = static_cast<int>(number);
    return {};
  }
  return input_error(
      joined({"--measure ", measure, ": none of the table's labels, nor a number from 1 to 23"}));
}

Ending scenario_of(const ToolOptions& options, const CoefficientTable& table,
                   scenario::MapScenario& wanted) {
  const std::string Mw = options.Mw.value_or("");
  if (!read_real(Mw, wanted.Mw)) return input_error("--mw needs a magnitude");
  // The option lifts the range check only; a magnitude that does not read as a number is still
  // refused above.
  if (!options.allow_outside_range && !Mw_in_range(wanted.Mw)) {
    return input_error(joined(
        {Mw_message, ": --mw ", Mw, " is outside 4.0 to 7.8 (--allow-outside-range maps it)"}));
  }
  // The codes are passed as event type, fault type, site class.
  wanted.codes = code_lines(options.event_type.value_or(""), options.fault_type.value_or(""),
                            options.site_class);
  if (const std::optional<CodeKind> unknown = first_unknown_code(wanted.codes)) {
    const std::string_view message = *unknown == CodeKind::fault_type   ? fault_type_message
                                     : *unknown == CodeKind::site_class ? site_class_message
                                                                        : event_type_message;
    return input_error(joined(
        {message, ": the ", code_kind_name(*unknown), " is none of ", allowed_literals(*unknown)}));
  }
  wanted.epsilon = options.epsilon;
  wanted.allow_outside_range = options.allow_outside_range;
  // Needs the loaded table, whose labels are searched; hence `map` loads the table before it calls
  // this function.
  return measure_of(table, options.measure, wanted.measure);
}

Ending map(const ToolOptions& options, std::string& svg) {
  scenario::RuptureSurface surface;
  if (Ending e = rupture_of(options, surface); ended(e)) return e;
  CoefficientTable table;
  if (Ending e = table_of(options.table, table); ended(e)) return e;
  scenario::MapScenario wanted;
  if (Ending e = scenario_of(options, table, wanted); ended(e)) return e;
  std::vector<SiteLine> sites;
  // Sites are optional for a map, unlike for `distances`.
  if (!options.sites.empty()) {
    if (Ending e = sites_of(options.sites, sites); ended(e)) return e;
  }
  const scenario::MapGrid grid =
      scenario::map_grid_around(surface, options.margin_km, options.n_lon, options.n_lat);
  scenario::MapValues values;
  if (const Outcome made = scenario::scenario_map_values(table, surface, grid, wanted, values);
      !made.goes_on()) {
    return input_error(std::string(made.message()));
  }
  plot::ScenarioMapFigure figure;
  figure.lon = grid.lon;
  figure.lat = grid.lat;
  figure.values = values.values;
  for (const scenario::GeoPoint p : scenario::geographic_trace(surface))
    figure.trace.push_back({p.lon, p.lat});
  for (const scenario::GeoPoint p : scenario::geographic_outline(surface)) {
    figure.outline.push_back({p.lon, p.lat});
  }
  // Sites are only marked on the map: their own classes are not used, and the values hold for the
  // one class of the scenario.
  for (const SiteLine& s : sites) figure.sites.push_back({s.lon, s.lat});
  // Measures count from 1 and the array from 0, so measure 1 takes label[0].
  figure.label = table.label[static_cast<std::size_t>(wanted.measure - 1)].trimmed();
  figure.unit = options.unit;
  figure.epsilon = wanted.epsilon;
  figure.scenario = scenario::scenario_words(wanted);
  // scenario_of has already refused unknown codes, which is what allows this optional to be
  // dereferenced.
  figure.site_class = literal_of(*wanted.codes.site_class);
  svg = plot::scenario_map_svg(figure);
  return {};
}

// The control file into `text`, and its lines' sources into the --sources file.
Ending control(const ToolOptions& options, std::string& text) {
  scenario::ControlText written;
  if (std::string missing = make_control_file(options, written); !missing.empty()) {
    return input_error(std::move(missing));
  }
  // The sources go out before the main text. If they cannot be written, the command ends and the
  // control file is not written; if the control file fails later, the sources file is already
  // there.
  if (!options.control.sources.empty()) {
    if (Ending e = write_output(options.control.sources, control_sources_text(written), {});
        ended(e)) {
      return e;
    }
  }
  text = std::move(written.text);
  return {};
}

Ending labels(const ToolOptions& options, std::string& text) {
  CoefficientTable table;
  if (Ending e = table_of(options.table, table); ended(e)) return e;
  // One label a line in table order, so a label's line number is also the number that --measure
  // takes for it.
  for (const Code& label : table.label) {
    text += label.trimmed();
    text += '\n';
  }
  return {};
}

}  // namespace

ToolStreams console_streams() {
  return {platform::write_standard_output,
          [](std::string_view line) { platform::write_standard_error(line); }};
}

int tool_main(const std::vector<std::string_view>& args, const ToolStreams& streams) {
  // Returns the status it is given, so that a caller can report and leave in one statement.
  const auto refuse = [&](int status, std::string_view problem) {
    streams.err(joined({"gmimp-scenario: ", problem, "\n"}));
    return status;
  };
  // Argument files are expanded before parsing, so options from them are read just like typed
  // ones.
  const ExpandedArguments expanded = expand_argument_files(args);
  if (!expanded.problem.empty()) return refuse(exit_file_error, expanded.problem);
  const ToolCommandLine line = parse_tool_command_line(expanded.args);
  if (!line.usage_error.empty()) return refuse(exit_input_error, line.usage_error);
  const ToolOptions& options = line.options;
  std::string written;
  Ending ending;
  switch (options.command) {
    // Help and version go straight to `streams.out`, even when --out is given.
    case ToolCommand::help:
      streams.out(tool_help_text());
      return exit_success;
    case ToolCommand::version:
      streams.out("gmimp-scenario " GMIMP_SCENARIO_VERSION "\n");
      return exit_success;
    case ToolCommand::distances:
      ending = distances(options, written);
      break;
    case ToolCommand::map:
      ending = map(options, written);
      break;
    case ToolCommand::control:
      ending = control(options, written);
      break;
    case ToolCommand::labels:
      ending = labels(options, written);
      break;
  }
  // Output is opened only after the command has succeeded, so a failed one leaves an existing
  // --out file as it was. A write problem replaces `ending` and is reported by the same line
  // below.
  if (!ended(ending)) ending = write_output(options.out, written, streams.out);
  return ended(ending) ? refuse(ending.status, ending.message) : exit_success;
}

}  // namespace gmimp::scenario_tool
