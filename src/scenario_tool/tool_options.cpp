#include "scenario_tool/tool_options.h"

#include <cctype>
#include <cstdint>

#include "scenario/number_text.h"
#include "textio/decimal_conversion.h"

namespace gmimp::scenario_tool {
namespace {

using scenario::joined;

// The decimal `text` as a sign, digits with one point, and a power of ten.
bool decimal_parts(std::string_view text, DecimalNumber& decimal) {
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
  if (!digits) return false;
  decimal.mantissa = text.substr(begin, at - begin);
  decimal.exponent = 0;
  if (at == text.size()) return true;
  if (text[at] != 'e' && text[at] != 'E') return false;
  ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size()) return false;
  std::int64_t exponent = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
  }
  decimal.exponent = negative ? -exponent : exponent;
  return true;
}

// "x,y,x,y,...": the trace's points.
bool read_trace(std::string_view text, std::vector<scenario::GeoPoint>& trace) {
  std::vector<double> numbers;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    double value = 0;
    if (!read_real(text.substr(0, comma), value)) return false;
    numbers.push_back(value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return false;
  }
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
  if (!(lon >= 2 && lon <= 10000 && lat >= 2 && lat <= 10000)) return false;
  if (lon != static_cast<int>(lon) || lat != static_cast<int>(lat)) return false;
  n_lon = static_cast<int>(lon);
  n_lat = static_cast<int>(lat);
  return true;
}

}  // namespace

bool read_real(std::string_view text, double& value) {
  DecimalNumber decimal;
  if (!decimal_parts(text, decimal)) return false;
  const BinaryNumber<double> nearest = nearest_binary64(decimal);
  if (nearest.range == BinaryRange::rounds_to_infinity) return false;
  value = nearest.value;
  return true;
}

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
  if (args.empty()) return line;
  const std::string_view command = args[0];
  if (command == "distances") {
    o.command = ToolCommand::distances;
  } else if (command == "map") {
    o.command = ToolCommand::map;
  } else if (command == "labels") {
    o.command = ToolCommand::labels;
  } else if (command == "--help" || command == "-h") {
    return line;
  } else if (command == "--version") {
    o.command = ToolCommand::version;
    return line;
  } else {
    line.usage_error = joined({"unknown command \"", command, "\" (distances, map or labels)"});
    return line;
  }
  for (std::size_t k = 1; k < args.size(); ++k) {
    const std::string_view name = args[k];
    if (name == "--allow-outside-range") {
      o.allow_outside_range = true;
      continue;
    }
    if (k + 1 == args.size()) {
      line.usage_error = joined({name, " needs a value"});
      return line;
    }
    const std::string_view value = args[++k];
    bool read = true;
    if (name == "--trace") {
      read = read_trace(value, o.rupture.trace);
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
      read = read_real(value, o.margin_km) && o.margin_km >= 0 && o.margin_km <= 2000;
    } else if (name == "--points") {
      read = read_points(value, o.n_lon, o.n_lat);
    } else if (name == "--unit") {
      o.unit = value;
    } else {
      line.usage_error = joined({"unknown option ", name});
      return line;
    }
    if (!read) {
      line.usage_error = joined({name, " ", value, ": not a value it takes (see --help)"});
      return line;
    }
  }
  return line;
}

std::string tool_help_text() {
  return R"(usage: gmimp-scenario distances RUPTURE --sites FILE [--out FILE]
       gmimp-scenario map RUPTURE --table FILE --mw MW --fault CODE --event CODE
                      --site-class CODE --measure LABEL [--epsilon E] [--margin KM]
                      [--points NxM] [--sites FILE] [--unit UNIT]
                      [--allow-outside-range] [--out FILE]
       gmimp-scenario labels --table FILE

Distances of sites from a rupture, and the scenario map of one measure around it, as
the Python module's rupture_distances and scenario_map compute them.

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
labels writes the table's 23 labels, one a line.

Exit status: 0 done, 1 a file that cannot be read or written, 2 a command line or an
input that cannot be followed (a bad rupture, a site line that is not a site).
)";
}

}  // namespace gmimp::scenario_tool
