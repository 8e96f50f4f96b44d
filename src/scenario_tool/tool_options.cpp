/*
 * Turns the command line into options. The first argument picks the command; the rest are read
 * from left to right, each option taking a fixed number of the arguments after it, and the first
 * problem ends the reading with a usage error. Numbers go through one strict decimal reader, which
 * then leaves the rounding to the binary conversions. Whether an option belongs to the command, or
 * a needed one is absent, is not decided here: make_control_file, for one, names what it lacks.
 */
#include "scenario_tool/tool_options.h"

#include <cctype>
#include <cstdint>
#include <span>

#include "scenario/number_text.h"
#include "textio/decimal_conversion.h"

namespace gmimp::scenario_tool {
namespace {

using scenario::joined;

// The decimal `text` as a sign, digits with one point, and a power of ten.
bool decimal_parts(std::string_view text, DecimalNumber& decimal) {
  // The whole text has to match, so blanks, "nan" and hexadecimal forms fail. "-1.25e3" gives
  // negative = true, mantissa "1.25" with its point, and exponent 3.
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    decimal.negative = text[at] == '-';
    ++at;
  }
  const std::size_t begin = at;
  bool digits = false, point = false;
  while (at < text.size()) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++at;
  }
  // A point alone is no number, while "5." and ".5" are.
  if (!digits) return false;
  decimal.mantissa = text.substr(begin, at - begin);
  decimal.exponent = 0;
  if (at == text.size()) return true;
  if (text[at] != 'e' && text[at] != 'E') return false;
  ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // An exponent mark needs digits after it: "1e" and "1e+" fail.
  if (at == text.size()) return false;
  std::int64_t exponent = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    // Growth stops once the exponent has reached 100000, so it is at most 999999 and cannot
    // overflow however many digits follow; those digits are still checked.
    if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
  }
  decimal.exponent = negative ? -exponent : exponent;
  return true;
}

// "x,y,x,y,...": the trace's points.
bool read_trace(std::string_view text, std::vector<scenario::GeoPoint>& trace) {
  std::vector<double> numbers;
  // Numbers are gathered first and points added only at the end, so a failed read leaves `trace`
  // as it was. An empty text reads as no points and succeeds.
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    double value = 0;
    if (!read_real(text.substr(0, comma), value)) return false;
    numbers.push_back(value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    // Catches a trailing comma: without this, "103,31," would end the loop and pass as one point.
    if (text.empty()) return false;
  }
  // Longitudes and latitudes alternate, so an odd count leaves a point without its latitude.
  if (numbers.size() % 2 != 0) return false;
  for (std::size_t k = 0; k < numbers.size(); k += 2) trace.push_back({numbers[k], numbers[k + 1]});
  return true;
}

// "200x150": points of longitude by points of latitude.
bool read_points(std::string_view text, int& n_lon, int& n_lat) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  double lon = 0, lat = 0;
  if (!read_real(text.substr(0, x), lon) || !read_real(text.substr(x + 1), lat)) return false;
  // The range is tested before the casts below, because converting a double that does not fit an
  // int is undefined.
  if (!(lon >= 2 && lon <= 10000 && lat >= 2 && lat <= 10000)) return false;
  // Only whole numbers pass, however written: "2e2x150" gives 200 by 150, "200.5x150" fails.
  if (lon != static_cast<int>(lon) || lat != static_cast<int>(lat)) return false;
  n_lon = static_cast<int>(lon);
  n_lat = static_cast<int>(lat);
  return true;
}

// The number of values that follow option `name`.
std::size_t values_taken(std::string_view name) {
  // An unknown name falls through to 1, so as the last argument it is reported as needing a value,
  // not as unknown.
  if (name == "--site") return 5;
  if (name == "--site-classes") return 3;
  return 1;
}

// Whether option `name` gives texts of a control file's values.
bool is_control_text(std::string_view name) {
  // These texts become parts of lines in the control file, where a line end would shift the
  // records after it. --mw, --event and --fault also serve the map command, so the same check
  // applies to them there.
  for (const std::string_view option :
       {"--mw", "--event", "--fault", "--site-classes", "--rrup-min", "--rrup-max", "--n-distances",
        "--specific-sites", "--site"}) {
    if (name == option) return true;
  }
  return false;
}

}  // namespace

// `value` is written only on success, so a default in the caller survives a failed read. A number
// too large for the type fails.
bool read_real(std::string_view text, double& value) {
  DecimalNumber decimal;
  if (!decimal_parts(text, decimal)) return false;
  const BinaryNumber<double> nearest = nearest_binary64(decimal);
  if (nearest.range == BinaryRange::rounds_to_infinity) return false;
  value = nearest.value;
  return true;
}

// Rounds once, from the decimal straight to binary32; going through the double overload would
// round twice and could end on a neighbouring number.
bool read_real(std::string_view text, float& value) {
  DecimalNumber decimal;
  if (!decimal_parts(text, decimal)) return false;
  const BinaryNumber<float> nearest = nearest_binary32(decimal);
  if (nearest.range == BinaryRange::rounds_to_infinity) return false;
  value = nearest.value;
  return true;
}

ToolCommandLine parse_tool_command_line(const std::vector<std::string_view>& args) {
  ToolCommandLine line;
  ToolOptions& o = line.options;
  ControlTextOptions& control = o.control;
  // No arguments and --help both leave the command at its default, with no usage error.
  if (args.empty()) return line;
  const std::string_view command = args[0];
  if (command == "distances") {
    o.command = ToolCommand::distances;
  } else if (command == "map") {
    o.command = ToolCommand::map;
  } else if (command == "control") {
    o.command = ToolCommand::control;
  } else if (command == "labels") {
    o.command = ToolCommand::labels;
  } else if (command == "--help" || command == "-h") {
    return line;
  } else if (command == "--version") {
    // What follows --version is not looked at.
    o.command = ToolCommand::version;
    return line;
  } else {
    line.usage_error =
        joined({"unknown command \"", command, "\" (distances, map, control or labels)"});
    return line;
  }
  for (std::size_t k = 1; k < args.size(); ++k) {
    const std::string_view name = args[k];
    if (name == "--allow-outside-range") {
      o.allow_outside_range = true;
      continue;
    }
    if (name == "--site-list") {
      control.site_list = true;
      continue;
    }
    const std::size_t n_values = values_taken(name);
    // k is below args.size(), so the subtraction cannot wrap. With --site and three arguments
    // after it, 3 < 5 gives the error.
    if (args.size() - k - 1 < n_values) {
      line.usage_error = n_values == 1
                             ? joined({name, " needs a value"})
                             : joined({name, " needs ", std::to_string(n_values), " values"});
      return line;
    }
    // The values are taken whatever they look like: in "--out --sites", the second word is the
    // file name. This lets a value begin with dashes.
    const std::span<const std::string_view> values(args.data() + k + 1, n_values);
    // Moves k to the last value; the loop's own step then reaches the next option.
    k += n_values;
    const std::string_view value = values[0];
    if (is_control_text(name)) {
      for (const std::string_view text : values) {
        if (text.find_first_of("\r\n") != std::string_view::npos) {
          line.usage_error = joined({name, ": a value of a control file holds no line end"});
          return line;
        }
      }
    }
    // Stays true for options kept as text, whose content is not judged here; those that are parsed
    // set it.
    bool read = true;
    if (name == "--trace") {
      read = read_trace(value, o.rupture.trace);
      // Set by either source of a trace; it says nothing of the dip or the depths.
      o.rupture_given = true;
    } else if (name == "--trace-file") {
      o.trace_file = value;
      o.rupture_given = true;
    } else if (name == "--dip") {
      read = read_real(value, o.rupture.dip);
    } else if (name == "--top") {
      read = read_real(value, o.rupture.top_depth);
    } else if (name == "--bottom") {
      read = read_real(value, o.rupture.bottom_depth);
    } else if (name == "--sites") {
      o.sites = value;
    } else if (name == "--table") {
      o.table = value;
    } else if (name == "--out") {
      o.out = value;
    } else if (name == "--mw") {
      // Kept as text, because the control file repeats the magnitude as it was written.
      o.Mw = value;
    } else if (name == "--fault") {
      o.fault_type = value;
    } else if (name == "--event") {
      o.event_type = value;
    } else if (name == "--site-class") {
      o.site_class = value;
    } else if (name == "--measure") {
      o.measure = value;
    } else if (name == "--epsilon") {
      read = read_real(value, o.epsilon);
    } else if (name == "--margin") {
      // The number is stored before its range is tested, but a margin outside 0 to 2000 ends the
      // reading with an error below.
      read = read_real(value, o.margin_km) && o.margin_km >= 0 && o.margin_km <= 2000;
    } else if (name == "--points") {
      read = read_points(value, o.n_lon, o.n_lat);
    } else if (name == "--unit") {
      o.unit = value;
    } else if (name == "--site-classes") {
      control.site_classes = {std::string(values[0]), std::string(values[1]),
                              std::string(values[2])};
    } else if (name == "--rrup-min") {
      control.Rrup_min = value;
    } else if (name == "--rrup-max") {
      control.Rrup_max = value;
    } else if (name == "--n-distances") {
      control.No_dis1 = value;
    } else if (name == "--specific-sites") {
      control.iflag_specific_sites = value;
    } else if (name == "--site") {
      // Repeated --site options add up in their order, whereas a repeated --site-classes replaces
      // the earlier one.
      control.sites.push_back({std::string(values[0]), std::string(values[1]),
                               std::string(values[2]), std::string(values[3]),
                               std::string(values[4])});
      // Makes make_control_file write the site list without a separate --site-list.
      control.site_list = true;
    } else if (name == "--sources") {
      control.sources = value;
    } else {
      line.usage_error = joined({"unknown option ", name});
      return line;
    }
    if (!read) {
      // Naming the first value is enough, since the options that can fail to read take just one.
      line.usage_error = joined({name, " ", value, ": not a value it takes (see --help)"});
      return line;
    }
  }
  return line;
}

// A raw string literal: line breaks and quotes are printed as they stand, and a closing
// parenthesis directly before a double quote would end it. The options, value counts and command
// names here are written by hand, so a change in the parser above has to be repeated in this text.
std::string tool_help_text() {
  return R"(usage: gmimp-scenario distances RUPTURE --sites FILE [--out FILE]
       gmimp-scenario map RUPTURE --table FILE --mw MW --fault CODE --event CODE
                      --site-class CODE --measure LABEL [--epsilon E] [--margin KM]
                      [--points NxM] [--sites FILE] [--unit UNIT]
                      [--allow-outside-range] [--out FILE]
       gmimp-scenario control --mw MW --event CODE --fault CODE --site-classes C1 C2 C3
                      --rrup-min KM --rrup-max KM --n-distances N [--specific-sites 0|1]
                      [--site MW FAULT EVENT CLASS RRUP]... [--site-list]
                      [--sources FILE] [--out FILE]
       gmimp-scenario labels --table FILE

Distances of sites from a rupture, and the scenario map of one measure around it, as
the Python module's rupture_distances and scenario_map compute them; a control file
for gmimp from the values of a scenario and its sites.

RUPTURE: --trace LON,LAT,LON,LAT,... (two or more points in degrees, in the strike
  direction), or --trace-file FILE (one point a line, as --sites reads them), --dip
  DEGREES (0 < dip <= 90, down to the right of the strike) --top KM --bottom KM (the
  depths of the rupture's top and bottom edges).
--sites FILE: one site a line, "lon lat" or "lon lat site-class", the values separated
  by blanks, tabs or semicolons, or by commas in a line that has none of those; blank
  lines, lines that begin with # and a first line of words are passed over.

distances writes CSV: site,lon,lat,site_class,rrup_km,rjb_km,rx_km,rrup_float32 (every
  distance the shortest decimal of its binary64 value; rrup_float32 the shortest decimal
  of the binary32 distance the model computes with).
map writes an SVG figure: the measure (its label, or its number from 1) for magnitude MW
  (4.0 to 7.8 unless --allow-outside-range), the fault type, event type and site class
  codes, E standard deviations from the median (default 0), on NxM points of longitude
  and latitude (default 200x200) reaching KM beyond the rupture (default 50); UNIT is
  the table's unit for the legend.
control writes a control file (input/Variables.ctl) in the layout gmimp reads, with the
  example's caption lines and each value as it is given (gmimp's own checks judge it
  when it runs; a value may hold anything but a line end). Each --site adds a site
  record, in order; with a --site, or with --site-list and none, the file goes on with
  the number of sites and the site list. iflag_specific_sites is --specific-sites
  (default 1 with a site list, else 0). --sources FILE writes what each line of the
  control file holds, one a line: caption, Mw, event_type, fault_type, site_class_1 to
  site_class_3, distance_grid, iflag_specific_sites, n_specific_sites or site N.
labels writes the table's 23 labels, one a line.

@FILE in place of an argument stands for the lines of FILE, each line one argument as
  it stands (a CR at its end left out): for thousands of --site values, or values
  with blanks. The lines are not read as @FILE again.

Exit status: 0 done, 1 a file that cannot be read or written, 2 a command line or an
input that cannot be followed (a bad rupture, a site line that is not a site).
)";
}

}  // namespace gmimp::scenario_tool
