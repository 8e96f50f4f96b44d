/*
 * Computes the distances of sites from a rupture, and a map of one measure around it, for Python
 * callers. The entry points bind the Python arguments by a Signature, whose order fixes the
 * positions they read. The workers convert the arguments to C++ values, release the interpreter
 * lock while the scenario library computes, and take it back to build numpy arrays. Results are
 * named tuples whose types add_rupture_binding must have made first; svg draws a map from the
 * fields of such a tuple, without the table or the rupture.
 */
#include "python/rupture_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/categorical_terms.h"
#include "plot/scenario_map_figure.h"
#include "python/arguments.h"
#include "python/code_arrays.h"
#include "python/lognormal.h"
#include "python/measure_lookup.h"
#include "python/period_interpolation_binding.h"
#include "python/rupture_arguments.h"
#include "python/table_binding.h"
#include "scenario/number_text.h"
#include "scenario/scenario_map.h"
#include "scenario/site_distances.h"
#include "textio/endings.h"

namespace gmimp::python {
namespace {

using scenario::joined;

// The named tuple types, made when the module is loaded and kept by it.
PyObject* distances_type = nullptr;
// Both pointers are null until add_rupture_binding runs, which is before Python can reach the
// functions that call through them. Each owns one reference that is never given up.
PyObject* map_type = nullptr;

// Three float64 arrays of `shape` from the distances, in C order.
std::array<py::array_t<double>, 3> distance_arrays(const std::vector<scenario::SiteDistances>& d,
                                                   const std::vector<py::ssize_t>& shape) {
  // Each array holds the product of shape, so d must have just that many entries: 12 for shape (4,
  // 3), and one for the empty shape of a lone site, which gives arrays without dimensions.
  std::array<py::array_t<double>, 3> out{py::array_t<double>(shape), py::array_t<double>(shape),
                                         py::array_t<double>(shape)};
  double* rrup = out[0].mutable_data();
  double* rjb = out[1].mutable_data();
  double* rx = out[2].mutable_data();
  for (std::size_t k = 0; k < d.size(); ++k) {
    rrup[k] = d[k].rrup;
    rjb[k] = d[k].rjb;
    rx[k] = d[k].rx;
  }
  return out;
}

// The result has the sites' broadcast shape: a lon of shape (4, 1) and a lat of shape (3,) give 12
// distances in arrays of shape (4, 3). The conversions come first because they may raise and need
// the interpreter lock.
py::object rupture_distances(py::handle trace, py::handle dip, py::handle top_depth,
                             py::handle bottom_depth, py::handle lon, py::handle lat) {
  const scenario::RuptureSurface surface = rupture_from(trace, dip, top_depth, bottom_depth);
  const SiteArrays sites = site_arrays(lon, lat);
  const auto n = static_cast<std::size_t>(sites.lon.size());
  std::vector<scenario::SiteDistances> distances(n);
  {
    // Other Python threads can run meanwhile, so nothing in this block may touch a Python object.
    // The raw pointers stay valid because sites holds the two arrays until the function returns;
    // the braces end the release before distance_arrays needs Python again.
    py::gil_scoped_release unlocked;
    scenario::geographic_site_distances(surface, {sites.lon.data(), n}, {sites.lat.data(), n},
                                        distances);
  }
  const auto [rrup, rjb, rx] = distance_arrays(distances, sites.shape);
  return py::reinterpret_borrow<py::object>(distances_type)(rrup, rjb, rx);
}

// The measure's number (1 to 23) from its index on predict's last axis, or from what
// names it as table.index_of takes it (a label, "PGA", a text with a period).
int measure_number(const LoadedTable& table, py::handle measure) {
  // Text goes to measure_index, the same lookup as index_of, which counts from 0; the map counts
  // measures from 1, hence the + 1. Index 0 becomes 1 and index 22 becomes 23.
  if (py::isinstance<py::str>(measure)) {
    try {
      return measure_index(table_labels(table), measure) + 1;
    } catch (const py::value_error& unknown) {
      // Only the ValueError of a failed lookup is reworded, to show the argument and its text;
      // other exceptions pass through as they are.
      throw py::value_error(
          joined({"measure = '", measure.cast<std::string>(), "': ", unknown.what()}));
    }
  }
  // operator.index accepts Python and numpy integers and raises TypeError for a float, so 3.0 is
  // refused instead of being cut to 3. A negative index is refused below and does not count from
  // the end.
  const py::object index = py::module_::import("operator").attr("index")(measure);
  const auto i = index.cast<long long>();
  if (i < 0 || i >= n_measures) {
    throw py::value_error(joined({"measure = ", std::to_string(i),
                                  " is not an index of the table's 23 measures (0 to 22)"}));
  }
  return static_cast<int>(i) + 1;
}

// One code argument given alone, matched as predict matches it.
CoefficientLine code_line(py::handle value, const CodeArgument& argument) {
  // A lone code comes back without dimensions, the one form a map can use; an array of codes is
  // refused even if it holds a single one.
  const py::array_t<LineNumber> lines = match_codes(value, argument);
  if (lines.ndim() != 0) {
    throw py::type_error(joined({argument.name, " must be one code (a str) for a map"}));
  }
  return static_cast<CoefficientLine>(*lines.data());
}

// The grid's axes: those given, or the grid around the rupture.
scenario::MapGrid map_grid(const scenario::RuptureSurface& surface, py::handle lon, py::handle lat,
                           double margin_km, py::handle shape) {
  // The two axes come together or not at all. With both given the function returns before
  // margin_km and shape are looked at, so these have no effect then.
  if (lon.is_none() != lat.is_none()) {
    throw py::type_error("give both lon and lat (the map's axes), or neither");
  }
  if (!lon.is_none()) {
    // Copies one axis into C++ memory, so the grid does not depend on a Python object once the
    // lock is released.
    const auto axis = [](py::handle given, const char* name, double limit) {
      const py::array values = number_argument(given, name, "float64");
      const auto* v = static_cast<const double*>(values.data());
      std::vector<double> out(v, v + values.size());
      // A repeated value or a NaN ends the loop with increasing false, as neither passes the
      // strict comparison.
      bool increasing = values.ndim() == 1 && out.size() >= 2;
      for (std::size_t k = 1; increasing && k < out.size(); ++k) increasing = out[k - 1] < out[k];
      // With the values in increasing order, the two ends bound all the rest. Testing increasing
      // first also keeps front and back from being called on an empty vector.
      if (!increasing || !(out.front() >= -limit && out.back() <= limit)) {
        throw py::value_error(joined(
            {name, " must be one axis of two or more increasing values from -",
             scenario::shortest_text(limit), " to ", scenario::shortest_text(limit), " degrees"}));
      }
      return out;
    };
    // Longitudes may reach 360 either way, so an axis that crosses the 180 degree meridian can go
    // on increasing, as in 170 to 190.
    return {axis(lon, "lon", 360), axis(lat, "lat", 90)};
  }
  // Written as a negated range so that a NaN is refused too, since its comparisons are false.
  if (!(margin_km >= 0 && margin_km <= 2000)) {
    throw py::value_error(
        joined({"margin_km = ", scenario::shortest_text(margin_km), " is outside 0 to 2000 km"}));
  }
  // shape is in numpy's order, rows first, while map_grid_around takes the number of longitudes
  // first: (100, 300) means 100 latitudes and 300 longitudes and is passed on as 300, 100. The
  // limits are checked in long long, before the casts to int.
  const auto [n_lat, n_lon] = shape.cast<std::pair<long long, long long>>();
  if (n_lat < 2 || n_lon < 2 || n_lat > 10000 || n_lon > 10000) {
    throw py::value_error("shape = (n_lat, n_lon) must hold two to 10000 points each");
  }
  return scenario::map_grid_around(surface, margin_km, static_cast<int>(n_lon),
                                   static_cast<int>(n_lat));
}

// Collects the whole scenario in wanted and grid before computing. The checks run in order, so of
// several bad arguments the first one met is reported: the rupture, mw, the codes, the measure,
// eps or q, then the grid.
py::object scenario_map(const std::shared_ptr<LoadedTable>& table, py::handle trace, py::handle dip,
                        py::handle top_depth, py::handle bottom_depth, py::handle mw,
                        py::handle fault_type, py::handle event_type, py::handle site_class,
                        py::handle measure, py::handle eps, py::handle q, double margin_km,
                        py::handle shape, py::handle lon, py::handle lat,
                        bool allow_outside_range) {
  const scenario::RuptureSurface surface = rupture_from(trace, dip, top_depth, bottom_depth);
  scenario::MapScenario wanted;
  const py::array Mw = number_argument(mw, "mw", "float32");
  if (Mw.ndim() != 0) throw py::type_error("mw must be one number for a map");
  wanted.Mw = *static_cast<const float*>(Mw.data());
  wanted.codes.fault_type = code_line(fault_type, fault_type_argument);
  wanted.codes.site_class = code_line(site_class, site_class_argument);
  wanted.codes.event_type = code_line(event_type, event_type_argument);
  wanted.measure = measure_number(*table, measure);
  // q and eps are two ways to set the same epsilon, so at most one may be given. With neither,
  // epsilon keeps the value that MapScenario starts with.
  if (!q.is_none()) {
    if (!eps.is_none()) throw py::type_error("give eps or q, not both");
    const double p = real_scalar(q, "q");
    // The quantile is infinite at 0 and at 1, so both ends are excluded; the negated form refuses
    // a NaN as well. A q of 0.5 gives epsilon 0, the median, and 0.84 gives about 0.99.
    if (!(p > 0 && p < 1)) {
      throw py::value_error(joined({"q = ", scenario::shortest_text(p),
                                    " is not a probability between 0 and 1 (both excluded)"}));
    }
    wanted.epsilon = static_cast<float>(standard_normal_quantile(p));
  } else if (!eps.is_none()) {
    const py::array e = number_argument(eps, "eps", "float32");
    if (e.ndim() != 0) throw py::type_error("eps must be one number for a map");
    wanted.epsilon = *static_cast<const float*>(e.data());
  }
  wanted.allow_outside_range = allow_outside_range;
  const scenario::MapGrid grid = map_grid(surface, lon, lat, margin_km, shape);

  scenario::MapValues values;
  Outcome outcome;
  {
    // The computation reads C++ data alone: surface, grid and wanted, which are local, and the
    // table, which the caller's shared_ptr keeps alive.
    py::gil_scoped_release unlocked;
    outcome = scenario::scenario_map_values(table->table, surface, grid, wanted, values);
  }
  if (!outcome.goes_on()) {
    std::string message(outcome.message());
    // The magnitude message gets the refused value and the option that lifts the limit added to
    // it; other messages go out as they are. A wanted.Mw of 8.5 adds ": mw = 8.5 is outside 4.0 <=
    // mw <= 7.8" and the hint.
    if (outcome.message() == Mw_message) {
      std::string shown;
      scenario::append_shortest(shown, wanted.Mw);
      message += joined({": mw = ", shown,
                         " is outside 4.0 <= mw <= 7.8 (allow_outside_range=True maps it all "
                         "the same)"});
    }
    throw py::value_error(message);
  }
  // Latitude is the first axis, so element k of the flat results lands in row k / n_lon and column
  // k % n_lon: with 300 longitudes, element 301 is row 1, column 1.
  const std::vector<py::ssize_t> shape_out{static_cast<py::ssize_t>(grid.lat.size()),
                                           static_cast<py::ssize_t>(grid.lon.size())};
  const auto [rrup, rjb, rx] = distance_arrays(values.distances, shape_out);
  py::array_t<float> value(shape_out);
  std::copy(values.values.begin(), values.values.end(), value.mutable_data());
  // Without a base object pybind11 copies the data, so the axes outlive grid.
  const py::array_t<double> lon_axis(static_cast<py::ssize_t>(grid.lon.size()), grid.lon.data());
  const py::array_t<double> lat_axis(static_cast<py::ssize_t>(grid.lat.size()), grid.lat.data());
  const std::string label(
      table->table.label[static_cast<std::size_t>(wanted.measure - 1)].trimmed());
  // The named tuple takes these by position, so the order must be that of the field names in
  // add_rupture_binding. A new field has to be added in both places, and in map_doc.
  return py::reinterpret_borrow<py::object>(map_type)(
      lon_axis, lat_axis, rrup, rjb, rx, value, label, static_cast<double>(wanted.epsilon),
      std::string(literal_of(*wanted.codes.site_class)), scenario::scenario_words(wanted),
      point_rows(scenario::geographic_trace(surface)),
      point_rows(scenario::geographic_outline(surface)));
}

// The points of an (n, 2) array of (longitude, latitude) rows.
std::vector<plot::MapPoint> map_points(py::handle rows, const char* name) {
  const py::array points = number_argument(rows, name, "float64");
  // An empty list arrives with shape (0,), not (0, 2), so it is let through before the shape test
  // and means no points.
  if (points.size() == 0) return {};
  if (points.ndim() != 2 || points.shape(1) != 2) {
    throw py::type_error(joined({name, " must be (longitude, latitude) pairs, shape (n, 2)"}));
  }
  const auto* v = static_cast<const double*>(points.data());
  std::vector<plot::MapPoint> out;
  for (py::ssize_t k = 0; k < points.shape(0); ++k) out.push_back({v[2 * k], v[2 * k + 1]});
  return out;
}

// Draws from the tuple's fields alone, so it also works for a tuple changed with _replace, whose
// fields need not fit together any more. The figure borrows the memory of lon, lat and value, so
// these three arrays must live until scenario_map_svg returns.
py::str map_svg(py::handle self, py::handle path, py::handle unit, py::handle sites) {
  const py::array_t<double> lon = self.attr("lon").cast<py::array_t<double>>();
  const py::array_t<double> lat = self.attr("lat").cast<py::array_t<double>>();
  const py::module_ numpy = py::module_::import("numpy");
  // value is brought to float32 in C order, since a slice or a transposed array would not lie in
  // one flat run.
  const py::array_t<float> value =
      numpy.attr("ascontiguousarray")(self.attr("value"), py::arg("dtype") = "float32")
          .cast<py::array_t<float>>();
  // The figure gets value as a pointer and a count, so the count is checked against the axes: 200
  // longitudes and 200 latitudes need 40000 values.
  if (value.size() != lon.size() * lat.size()) {
    throw py::value_error("value must be of shape (len(lat), len(lon))");
  }
  plot::ScenarioMapFigure figure;
  figure.lon = {lon.data(), static_cast<std::size_t>(lon.size())};
  figure.lat = {lat.data(), static_cast<std::size_t>(lat.size())};
  figure.values = {value.data(), static_cast<std::size_t>(value.size())};
  figure.trace = map_points(self.attr("trace"), "trace");
  figure.outline = map_points(self.attr("outline"), "outline");
  if (!sites.is_none()) figure.sites = map_points(sites, "sites");
  figure.label = self.attr("label").cast<std::string>();
  figure.unit = unit.is_none() ? std::string() : unit.cast<std::string>();
  figure.epsilon = self.attr("epsilon").cast<double>();
  figure.scenario = self.attr("scenario").cast<std::string>();
  figure.site_class = self.attr("site_class").cast<std::string>();
  std::string svg;
  {
    py::gil_scoped_release unlocked;
    svg = plot::scenario_map_svg(figure);
  }
  py::str text(svg);
  // The file is opened only after the figure is complete, so a failure in drawing leaves an
  // existing file as it was.
  if (!path.is_none()) {
    // Python's own open takes str, bytes and os.PathLike alike. The fixed newline keeps Windows
    // from writing each line end as two characters, so the file holds the same text on every
    // platform.
    const py::object file =
        py::module_::import("builtins")
            .attr("open")(path, "w", py::arg("encoding") = "utf-8", py::arg("newline") = "\n");
    file.attr("write")(text);
    file.attr("close")();
  }
  return text;
}

constexpr const char* distances_doc = R"(The result of gmimp.rupture_distances: three
float64 arrays of the sites' broadcast shape, in km.

rrup: the rupture distance, to the nearest point of the rupture.
rjb: the Joyner-Boore distance, to the nearest point of the rupture's surface
  projection; 0 above the rupture.
rx: the horizontal distance from the top edge's surface projection, perpendicular to
  the strike, positive on the hanging wall (the dip side) and negative on the footwall.)";

constexpr const char* rupture_distances_doc = R"(
Distances of sites at the ground from a rupture, in km, in float64.

trace: the fault trace, two or more (longitude, latitude) points in degrees, in the
  strike direction: an (n, 2) array or a list of pairs.
dip: degrees, 0 < dip <= 90; the fault dips to the right of the strike (Aki and
  Richards).
top_depth, bottom_depth: the depths of the rupture's top and bottom edges in km,
  0 <= top_depth < bottom_depth.
lon, lat: the sites' longitudes and latitudes in degrees, numbers or arrays that
  broadcast against each other.

The fault is the trace moved down dip along one horizontal direction, perpendicular to
its average strike (from the first point to the last), as OpenQuake builds a simple
fault surface: the top edge lies top_depth / tan(dip) from the trace on the dip side,
and each segment of the trace sweeps a parallelogram. Coordinates are projected on a
sphere of radius 6371 km, azimuthal equidistant about the middle of the rupture's
surface projection (docs/rupture.md: a distance is within about 1e-5 of itself for a
rupture 100 km long, 3 m at 300 km). Every value is the same bits on every platform,
the page's included.

Returns a gmimp.RuptureDistances (rrup, rjb, rx). Raises ValueError with one line for a
bad rupture (fewer than two points, repeated points, a trace that crosses itself, a dip
or depth out of range, a rupture reaching beyond 1000 km from its middle) and for a
site that is not a longitude and latitude; sites within about 90 km of the point
opposite the rupture on the globe get NaN.)";

constexpr const char* map_doc = R"(The result of gmimp.scenario_map.

lon, lat: the map's axes in degrees, float64 of shapes (n_lon,) and (n_lat,).
rrup, rjb, rx: the distances of every point, float64 of shape (n_lat, n_lon), in km.
value: float32 of shape (n_lat, n_lon): the measure at the point's rupture distance,
  exactly predict(table, mw, rrup, site_class, fault_type, event_type)
  .at_epsilon(eps)[..., measure]; NaN where rrup is outside the model's range (above 0,
  up to 200 km) unless allow_outside_range.
label: the measure's label; epsilon: the number of standard deviations (0: the median);
site_class: the site class; scenario: the magnitude, fault type and event type as text.
trace, outline: the fault trace and the outline of the rupture's surface projection,
  (n, 2) arrays of (longitude, latitude).
svg(path=None, *, unit=None, sites=None): the map as an SVG figure (coloured bands
  between round values with a legend, contour lines at those values, the trace, the
  outline, the sites as (n, 2) (longitude, latitude) rows), returned as text and
  written to path when given; unit names the table's unit for the legend, such as
  'g'.)";

constexpr const char* scenario_map_doc = R"(
One intensity measure of one scenario on a longitude-latitude grid around a rupture.

table: a gmimp.CoefficientTable.
trace, dip, top_depth, bottom_depth: the rupture, as for rupture_distances.
mw, fault_type, event_type, site_class: the scenario, one of each, as for predict.
measure: the measure, by a str that table.index_of takes (a label, 'PGA', 'SA(1s)') or
  by its index on predict's last axis (0 to 22).
eps: the number of standard deviations from the median (default 0, the median); or
q: a probability, for the q-quantile (eps = Phi^-1(q), as Prediction.quantile).
margin_km: how far the map reaches beyond the rupture's surface projection (default
  50 km), on a grid of shape = (n_lat, n_lon) points (default (200, 200)) evenly spaced
  in degrees; or lon, lat: the map's axes, each increasing.
allow_outside_range: map magnitudes and distances outside the model's range too.

Returns a gmimp.ScenarioMap. Each value equals predict at the point's rupture distance
rounded to float32, bit for bit. Raises ValueError as predict and rupture_distances do.)";

const Signature distances_signature{
    "rupture_distances",
    {{"trace", "the fault trace: (longitude, latitude) points in degrees"},
     {"dip", "the dip in degrees, a number"},
     {"top_depth", "the depth of the rupture's top edge in km, a number"},
     {"bottom_depth", "the depth of the rupture's bottom edge in km, a number"},
     {"lon", "the sites' longitudes in degrees"},
     {"lat", "the sites' latitudes in degrees"}}};

// The text in the third place is the default as the signature shows it; the true in the fourth
// makes the argument keyword-only, here from mw on.
const Signature map_signature{
    "scenario_map",
    {{"table", "a gmimp.CoefficientTable, from gmimp.load_table"},
     {"trace", "the fault trace: (longitude, latitude) points in degrees"},
     {"dip", "the dip in degrees, a number"},
     {"top_depth", "the depth of the rupture's top edge in km, a number"},
     {"bottom_depth", "the depth of the rupture's bottom edge in km, a number"},
     {"mw", "the moment magnitude, a number", nullptr, true},
     {"fault_type", "'TF', 'TS', 'SS', 'NS', 'NF' or 'U'", nullptr, true},
     {"event_type", "'M' (mainshock) or 'A' (aftershock)", nullptr, true},
     {"site_class", "'I', 'II' or 'III'", nullptr, true},
     {"measure", "a label of the table, or an index 0 to 22", nullptr, true},
     {"eps", "a number of standard deviations", "None", true},
     {"q", "a probability", "None", true},
     {"margin_km", "a distance in km", "50.0", true},
     {"shape", "(n_lat, n_lon)", "(200, 200)", true},
     {"lon", "the map's longitudes", "None", true},
     {"lat", "the map's latitudes", "None", true},
     {"allow_outside_range", "True or False", "False", true}}};

const Signature svg_signature{"svg",
                              {{"path", "where to write the figure", "None"},
                               {"unit", "the unit of the measure, such as 'g'", "None", true},
                               {"sites", "(n, 2) (longitude, latitude) rows", "None", true}},
                              true};

py::object distances_call(const py::args& args, const py::kwargs& kwargs) {
  const std::vector<py::object> a = bind_arguments(distances_signature, args, kwargs);
  return rupture_distances(a[0], a[1], a[2], a[3], a[4], a[5]);
}

// The positions follow map_signature, from a[0] for table to a[16] for allow_outside_range. A null
// a[12] or a[13] selects the default written here; 50.0 and (200, 200) repeat the texts in
// map_signature and must change with them.
py::object map_call(const py::args& args, const py::kwargs& kwargs) {
  const std::vector<py::object> a = bind_arguments(map_signature, args, kwargs);
  return scenario_map(table_argument(a[0], "scenario_map"), a[1], a[2], a[3], a[4], a[5], a[6],
                      a[7], a[8], a[9], a[10], a[11],
                      a[12] ? number_value(a[12], "margin_km") : 50.0,
                      a[13] ? a[13] : py::make_tuple(200, 200), a[14], a[15],
                      flag_argument(a[16], "allow_outside_range", false));
}

py::str svg_call(py::handle self, const py::args& args, const py::kwargs& kwargs) {
  const std::vector<py::object> a = bind_arguments(svg_signature, args, kwargs);
  return map_svg(self, a[0], a[1], a[2]);
}

}  // namespace

// The types are made before the functions that return them are defined. options acts until the end
// of the function and stops pybind11 from writing its own signature line, which would show only
// *args and **kwargs; text_signature supplies the argument names instead.
void add_rupture_binding(py::module_& module) {
  py::options options;
  options.disable_function_signatures();
  const py::object namedtuple = py::module_::import("collections").attr("namedtuple");
  // The module argument sets __module__ to gmimp, so that pickle finds the type under its public
  // name.
  py::object distances = namedtuple("RuptureDistances", py::make_tuple("rrup", "rjb", "rx"),
                                    py::arg("module") = "gmimp");
  distances.attr("__doc__") = distances_doc;
  module.add_object("RuptureDistances", distances);
  // add_object gives the module its own reference, and release hands this one to distances_type,
  // so the type stays alive even if the module's attribute is deleted.
  distances_type = distances.release().ptr();

  py::object map =
      namedtuple("ScenarioMap",
                 py::make_tuple("lon", "lat", "rrup", "rjb", "rx", "value", "label", "epsilon",
                                "site_class", "scenario", "trace", "outline"),
                 py::arg("module") = "gmimp");
  map.attr("__doc__") = map_doc;
  // is_method makes svg bind to the tuple it is called on, as a function written in Python would;
  // without it self would not be passed. The docstring is a temporary, which is enough because
  // pybind11 copies the text during the call.
  map.attr("svg") = py::cpp_function(
      &svg_call, py::name("svg"), py::is_method(map),
      (text_signature(svg_signature) + "The map as an SVG figure (see gmimp.ScenarioMap).")
          .c_str());
  module.add_object("ScenarioMap", map);
  map_type = map.release().ptr();

  module.def("rupture_distances", &distances_call,
             (text_signature(distances_signature) + rupture_distances_doc).c_str());
  module.def("scenario_map", &map_call, (text_signature(map_signature) + scenario_map_doc).c_str());
}

}  // namespace gmimp::python
