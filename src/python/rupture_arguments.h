// The arguments of a rupture (trace, dip, top_depth, bottom_depth) and of sites (lon,
// lat) as the scenario library takes them, with one-line errors that name the argument.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <vector>

#include "scenario/rupture_surface.h"

namespace gmimp::python {

namespace py = pybind11;

// A number given alone, as binary64: TypeError for an array or what is not a number.
double real_scalar(py::handle value, const char* name);

// The rupture's surface, made by the scenario library: ValueError with its one line for
// a rupture it refuses; TypeError for a trace that is not (longitude, latitude) pairs.
scenario::RuptureSurface rupture_from(py::handle trace, py::handle dip, py::handle top_depth,
                                      py::handle bottom_depth);

// Longitudes and latitudes broadcast against each other, C-ordered binary64 arrays:
// ValueError for the first site (in C order) that is not a (longitude, latitude).
struct SiteArrays {
  py::array_t<double> lon, lat;
  std::vector<py::ssize_t> shape;
};
SiteArrays site_arrays(py::handle lon, py::handle lat, const char* lon_name = "lon",
                       const char* lat_name = "lat");

// A float64 array of `shape` holding `points` as (longitude, latitude) rows: shape (n, 2).
py::array_t<double> point_rows(const std::vector<scenario::GeoPoint>& points);

}  // namespace gmimp::python
