/*
 * Turns Python arguments into the scenario library's inputs, raising TypeError for a wrong shape
 * and ValueError for a wrong value. The inputs first pass through number_argument and are then
 * read as flat runs of doubles. rupture_from builds a surface from a trace and three scalars,
 * site_arrays pairs sites by numpy broadcasting, and point_rows goes the other way, from points to
 * an array. All of them handle Python objects, so the caller must hold the interpreter lock.
 */
#include "python/rupture_arguments.h"

#include <pybind11/stl.h>

#include <string>

#include "python/code_arrays.h"
#include "scenario/local_projection.h"
#include "scenario/number_text.h"

namespace gmimp::python {

using scenario::joined;
using scenario::shortest_text;

double real_scalar(py::handle value, const char* name) {
  const py::array array = number_argument(value, name, "float64");
  if (array.ndim() != 0) {
    throw py::type_error(joined({name, " must be one number, not an array of shape ",
                                 std::string(py::str(array.attr("shape")))}));
  }
  return *static_cast<const double*>(array.data());
}

scenario::RuptureSurface rupture_from(py::handle trace, py::handle dip, py::handle top_depth,
                                      py::handle bottom_depth) {
  const py::array points = number_argument(trace, "trace", "float64");
  if (points.ndim() != 2 || points.shape(1) != 2) {
    throw py::type_error(
        joined({"trace must be (longitude, latitude) pairs, shape (n, 2), not "
                "an array of shape ",
                std::string(py::str(points.attr("shape")))}));
  }
  scenario::RuptureGeometry geometry;
  const auto* values = static_cast<const double*>(points.data());
  for (py::ssize_t k = 0; k < points.shape(0); ++k) {
    // Row k is elements 2k and 2k + 1, so point 3 comes from elements 6 and 7; this relies on
    // number_argument handing back a C-ordered array.
    geometry.trace.push_back({values[2 * k], values[2 * k + 1]});
  }
  geometry.dip = real_scalar(dip, "dip");
  geometry.top_depth = real_scalar(top_depth, "top_depth");
  geometry.bottom_depth = real_scalar(bottom_depth, "bottom_depth");
  scenario::RuptureSurface surface;
  // make_rupture_surface reports a refusal as text; an empty text means that surface is filled in.
  if (const std::string problem = scenario::make_rupture_surface(geometry, surface);
      !problem.empty()) {
    throw py::value_error(joined({"bad rupture: ", problem}));
  }
  return surface;
}

SiteArrays site_arrays(py::handle lon, py::handle lat, const char* lon_name, const char* lat_name) {
  const py::module_ numpy = py::module_::import("numpy");
  const py::array lon_given = number_argument(lon, lon_name, "float64");
  const py::array lat_given = number_argument(lat, lat_name, "float64");
  const py::tuple shape =
      numpy.attr("broadcast_shapes")(lon_given.attr("shape"), lat_given.attr("shape"));
  // broadcast_to gives a view that can repeat one stored number, so ascontiguousarray lays it out
  // in full for the flat reads below. It also turns a scalar into an array of shape (1,), which is
  // why the true shape, () for a lone site, is kept beside the arrays.
  const auto spread = [&](const py::array& a) {
    return numpy.attr("ascontiguousarray")(numpy.attr("broadcast_to")(a, shape))
        .cast<py::array_t<double>>();
  };
  SiteArrays sites{spread(lon_given), spread(lat_given), shape.cast<std::vector<py::ssize_t>>()};
  const double* x = sites.lon.data();
  const double* y = sites.lat.data();
  for (py::ssize_t k = 0; k < sites.lon.size(); ++k) {
    if (scenario::on_the_map({x[k], y[k]})) continue;
    const std::string index = index_text(k, sites.shape);
    throw py::value_error(
        joined({"the site at ", index.empty() ? "" : "index ", index, " (", lon_name, " = ",
                shortest_text(x[k]), ", ", lat_name, " = ", shortest_text(y[k]),
                ") is not a longitude and latitude in degrees (latitude from -90 to 90)"}));
  }
  return sites;
}

py::array_t<double> point_rows(const std::vector<scenario::GeoPoint>& points) {
  py::array_t<double> rows({static_cast<py::ssize_t>(points.size()), py::ssize_t{2}});
  double* out = rows.mutable_data();
  for (std::size_t k = 0; k < points.size(); ++k) {
    out[2 * k] = points[k].lon;
    out[2 * k + 1] = points[k].lat;
  }
  return rows;
}

}  // namespace gmimp::python
