/*
 * Builds a control file from Python values and writes it to disk. The bound arguments go through
 * grid_control and, when sites are given, site_list, which check them and fill the scenario
 * library's structures; that library then makes the text, and Python's open writes it. The file is
 * opened only after the checks have passed and the whole text exists, so a refused value leaves an
 * existing file as it was.
 */
#include "python/control_binding.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/application_range.h"
#include "python/arguments.h"
#include "python/code_arrays.h"
#include "scenario/control_text.h"
#include "scenario/number_text.h"
#include "textio/endings.h"

namespace gmimp::python {
namespace {

using scenario::joined;

float real32(py::handle value, const char* name) {
  const py::array array = number_argument(value, name, "float32");
  // Only a 0-d array is one number: 5.5 passes, while [5.5] has one dimension and is refused.
  if (array.ndim() != 0) throw py::type_error(joined({name, " must be one number"}));
  return *static_cast<const float*>(array.data());
}

std::string shown(float value) {
  std::string text;
  scenario::append_shortest(text, value);
  return text;
}

// The code goes through the array matching as a 0-d array, so unknown codes raise the same
// ValueError as in an array. The cast undoes the one made there when the line number was stored.
CoefficientLine one_code(py::handle value, const CodeArgument& argument) {
  const py::array_t<LineNumber> lines = match_codes(value, argument);
  if (lines.ndim() != 0) throw py::type_error(joined({argument.name, " must be one code (a str)"}));
  return static_cast<CoefficientLine>(*lines.data());
}

scenario::GridControl grid_control(py::handle mw, py::handle event_type, py::handle fault_type,
                                   py::handle site_classes, py::handle rrup_min,
                                   py::handle rrup_max, py::handle n_distances) {
  scenario::GridControl grid;
  grid.Mw = real32(mw, "mw");
  // The magnitude is checked after rounding to float32, since that is the value the grid keeps.
  if (!check_Mw(grid.Mw).goes_on()) {
    throw py::value_error(
        joined({Mw_message, ": mw = ", shown(grid.Mw), " is outside 4.0 <= mw <= 7.8"}));
  }
  // The order in which the program meets the codes: fault type, then the grid's site
  // classes, then the event type.
  grid.fault_type = one_code(fault_type, fault_type_argument);
  // Uses the site class lookup under this argument's own name, so that messages say site_classes.
  // Being local, it is built at the first call, after the constants of the other source file are
  // set up; at namespace scope that order would not be guaranteed.
  static const CodeArgument classes_argument{"site_classes", site_class_argument.line_of,
                                             site_class_argument.message,
                                             site_class_argument.literals};
  const py::array_t<LineNumber> classes = match_codes(site_classes, classes_argument);
  // A single str such as 'II' arrives as a 0-d array and is refused here. Codes are matched before
  // they are counted, so an unknown code in a list of two is reported first.
  if (classes.ndim() != 1 || classes.size() != 3) {
    throw py::type_error("site_classes must be three site classes, such as ('I', 'II', 'III')");
  }
  for (std::size_t k = 0; k < 3; ++k) {
    grid.site_classes[k] = static_cast<CoefficientLine>(classes.data()[k]);
  }
  grid.event_type = one_code(event_type, event_type_argument);
  grid.Rrup_min = real32(rrup_min, "rrup_min");
  grid.Rrup_max = real32(rrup_max, "rrup_max");
  // Kept as a long long until the check, so that 2**31 is refused rather than wrapped to a
  // negative int32, and the message can show it. The check also fills grid.No_dis1.
  const long long n = integer_argument(n_distances, "n_distances");
  if (const Outcome checked = check_grid_arguments(grid.Rrup_min, grid.Rrup_max, n, grid.No_dis1);
      !checked.goes_on()) {
    throw py::value_error(joined(
        {checked.message(), ": rrup_min = ", shown(grid.Rrup_min),
         ", rrup_max = ", shown(grid.Rrup_max), ", n_distances = ", std::to_string(n),
         "; the grid needs 0 < rrup_min, 0 < rrup_max <= 200 and 2 <= n_distances < 2**31"}));
  }
  return grid;
}

// A column of the site list, as the argument `sites['name']` for its messages.
py::object column(py::handle sites, const char* name) {
  try {
    // The item is fetched when this expression becomes the returned object, which is still inside
    // the try. Whatever Python error the lookup raises, not just KeyError, becomes the message
    // below.
    return sites[py::str(name)];
  } catch (py::error_already_set&) {
    throw py::value_error(joined({"sites has no column '", name,
                                  "' (it needs mw, fault_type, event_type, site_class, rrup)"}));
  }
}

std::vector<scenario::ControlSite> site_list(py::handle sites) {
  const py::module_ numpy = py::module_::import("numpy");
  // These copies differ from the shared arguments only in their name, so an error points at the
  // column and element, such as sites['fault_type'][3].
  static const CodeArgument fault{"sites['fault_type']", fault_type_argument.line_of,
                                  fault_type_argument.message, fault_type_argument.literals};
  static const CodeArgument site{"sites['site_class']", site_class_argument.line_of,
                                 site_class_argument.message, site_class_argument.literals};
  static const CodeArgument event{"sites['event_type']", event_type_argument.line_of,
                                  event_type_argument.message, event_type_argument.literals};
  const py::array Mw = number_argument(column(sites, "mw"), "sites['mw']", "float32");
  // A column of codes as an array; an empty one (numpy makes [] float64) as empty text.
  const auto codes = [&](const char* name) {
    py::array values = numpy.attr("asarray")(column(sites, name));
    // Without this, match_codes would refuse the float64 kind; with it, empty columns give an
    // empty list of sites.
    if (values.size() == 0) values = numpy.attr("asarray")(values, py::arg("dtype") = "U1");
    return values;
  };
  const py::array faults = match_codes(codes("fault_type"), fault);
  const py::array events = match_codes(codes("event_type"), event);
  const py::array classes = match_codes(codes("site_class"), site);
  const py::array Rrup = number_argument(column(sites, "rrup"), "sites['rrup']", "float32");
  // One magnitude with three distances gives three sites, the magnitude repeated. Shapes that do
  // not fit together raise numpy's own error.
  const py::list spread = numpy.attr("broadcast_arrays")(Mw, faults, events, classes, Rrup);
  const auto flat = [&](std::size_t k) {
    // Broadcast views can repeat one stored element through zero strides, so they are made
    // contiguous before the loop reads them by plain index. Columns that are all single values
    // come out with one element, hence one site.
    return numpy.attr("ascontiguousarray")(spread[k]).attr("ravel")().cast<py::array>();
  };
  // The indices follow the order given to broadcast_arrays, faults before events before classes.
  // The three code columns share one type, so a swap would compile and go unnoticed.
  const py::array m = flat(0), f = flat(1), e = flat(2), c = flat(3), r = flat(4);
  const auto n = static_cast<std::size_t>(m.size());
  if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw py::value_error(
        "sites holds more than 2**31 - 1 sites (n_specific_sites is a 32-bit integer)");
  }
  const auto* mw = static_cast<const float*>(m.data());
  const auto* rrup = static_cast<const float*>(r.data());
  std::vector<scenario::ControlSite> list(n);
  for (std::size_t k = 0; k < n; ++k) {
    // Tested after the conversion to float32, so 1e39, finite as a double, has become infinite and
    // is refused. The site number in the message counts from 0 in C order over the broadcast
    // shape.
    if (!std::isfinite(mw[k]) || !std::isfinite(rrup[k])) {
      throw py::value_error(
          joined({"site ", std::to_string(k), ": mw = ", shown(mw[k]), ", rrup = ", shown(rrup[k]),
                  "; a control file holds finite numbers only"}));
    }
    list[k] = {mw[k], static_cast<CoefficientLine>(static_cast<const LineNumber*>(f.data())[k]),
               static_cast<CoefficientLine>(static_cast<const LineNumber*>(e.data())[k]),
               static_cast<CoefficientLine>(static_cast<const LineNumber*>(c.data())[k]), rrup[k]};
  }
  return list;
}

void write_control(py::handle path, py::handle mw, py::handle event_type, py::handle fault_type,
                   py::handle site_classes, py::handle rrup_min, py::handle rrup_max,
                   py::handle n_distances, py::handle sites) {
  const scenario::GridControl grid =
      grid_control(mw, event_type, fault_type, site_classes, rrup_min, rrup_max, n_distances);
  std::vector<scenario::ControlSite> list;
  // None and an empty mapping result differ: None passes a null pointer below, while columns
  // without elements pass an empty list.
  if (!sites.is_none()) list = site_list(sites);
  std::string text;
  {
    // Building the text needs only C++ values, so other Python threads may run meanwhile. No
    // Python object may be created, changed or released in this block; is_none() merely compares
    // pointers.
    py::gil_scoped_release unlocked;
    text = scenario::control_file_text(grid, sites.is_none() ? nullptr : &list);
  }
  // Binary mode keeps the CR LF record ends as they are, where text mode could translate them. A
  // path that cannot be opened raises Python's own OSError.
  const py::object file = py::module_::import("builtins").attr("open")(path, "wb");
  file.attr("write")(py::bytes(text));
  // Closed explicitly, so that an error in flushing the last bytes reaches the caller.
  file.attr("close")();
}

constexpr const char* write_control_doc = R"(
Writes a control file (Variables.ctl) that the console program runs as given.

path: where to write it (str or path-like); an existing file is replaced.
mw, event_type, fault_type: the scenario of the distance-grid files.
site_classes: the three site classes of the distance-grid files, such as ('I', 'II', 'III').
rrup_min, rrup_max, n_distances: the distance grid (km, km, count).
sites: None for distance-grid mode; or a mapping of columns (a dict of arrays or a
  pandas DataFrame) mw, fault_type, event_type, site_class and rrup (km), broadcast
  against each other, which turns on specific-sites mode with one site per element
  (in C order), such as the rrup of gmimp.rupture_distances.

The file has the program's layout and the example's caption lines, records ended by
CR LF. Every real is written as the shortest decimal that the program reads back to the
same float32 (the number given, rounded to float32 as predict rounds it), so the
program computes exactly what gmimp.predict computes for the same values; codes are
written as the model's literals.

Raises ValueError, naming the value, for what the program would refuse: mw outside
4.0 to 7.8, a code the model does not know (site codes included: the program would stop
at it), a grid the program refuses, a site magnitude or distance that is not a finite
number. Site magnitudes and distances outside the model's range are written (the
program computes them and warns).)";

// The order here fixes the indices used in write_control_call, so a parameter added or moved must
// be changed in both. Only path may be given by position.
const Signature write_control_signature{
    "write_control",
    {{"path", "where to write the control file: str, bytes or os.PathLike"},
     {"mw", "the moment magnitude, a number", nullptr, true},
     {"event_type", "'M' (mainshock) or 'A' (aftershock)", nullptr, true},
     {"fault_type", "'TF', 'TS', 'SS', 'NS', 'NF' or 'U'", nullptr, true},
     {"site_classes", "the three site classes of the grid files, such as ('I', 'II', 'III')",
      nullptr, true},
     {"rrup_min", "the grid's first distance in km, a number", nullptr, true},
     {"rrup_max", "the grid's last distance in km, a number", nullptr, true},
     {"n_distances", "the number of grid distances, an integer", nullptr, true},
     {"sites", "None, or a mapping of the site columns", "None", true}}};

void write_control_call(const py::args& args, const py::kwargs& kwargs) {
  const std::vector<py::object> a = bind_arguments(write_control_signature, args, kwargs);
  // A missing sites arrives as None, its default, so a[8] is never null.
  write_control(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
}

}  // namespace

void add_control_binding(py::module_& module) {
  py::options options;
  // pybind11 would otherwise put its own signature line, with *args and **kwargs, ahead of the
  // text signature, which must come first for inspect to find it. The setting ends with the
  // options object.
  options.disable_function_signatures();
  // The joined string is a temporary that lives until this statement ends, which is enough because
  // pybind11 keeps its own copy of the docstring.
  module.def("write_control", &write_control_call,
             (text_signature(write_control_signature) + write_control_doc).c_str());
}

}  // namespace gmimp::python
