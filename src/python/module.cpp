// The Python module gmimp: the ground-motion model of the console program over numpy
// arrays, computed by the program's own functions.
#include <pybind11/pybind11.h>

#include <string>

#include "python/period_interpolation_binding.h"
#include "python/predict_binding.h"
#include "python/results_binding.h"
#include "python/table_binding.h"
#include "python/verification_binding.h"
#include "run/program_forms.h"

// Rupture distances, scenario maps and control files written from values.
#include "python/control_binding.h"
#include "python/rupture_binding.h"

namespace {

// Shown by help(gmimp). The function list is kept by hand, so a binding added below has to be
// named here as well.
constexpr const char* module_doc = R"(
gmimp: the ground-motion model of the gmimp console program for numpy arrays.

    import gmimp
    table = gmimp.load_table("input/Coefficients_Rrup_Siteclass.txt")
    p = gmimp.predict(table, mw=7.0, rrup=[10.0, 30.0, 100.0], site_class="II",
                      fault_type="SS", event_type="M")
    p.median[:, 0]          # the first measure (PGA in the example) at three distances

Functions: load_table, predict (with the methods at_epsilon, quantile and
exceedance_probability of its result), spectrum, distance_grid, verification_table,
read_results. Every value of predict is the binary32 number the console program computes
or writes, bit for bit. Errors carry the console
program's wording: gmimp.FailureError for file failures, ValueError for values outside
the model's range and unknown codes.

From a rupture's geometry: rupture_distances (Rrup, Rjb, Rx of sites from a fault
trace, a dip and two depths), scenario_map (a measure on a map around the rupture, with
its SVG figure), write_control (a control file for the console program).)";

}  // namespace

PYBIND11_MODULE(gmimp, module) {
  // A GMIMP_FORMS that cannot be met refuses the import, as it refuses the console program.
  if (const std::string refusal = gmimp::program_forms_refusal(); !refusal.empty()) {
    throw pybind11::import_error(refusal);
  }
  module.doc() = module_doc;
  module.attr("__version__") = GMIMP_VERSION;
  gmimp::python::add_table_binding(module);
  gmimp::python::add_predict_binding(module);
  gmimp::python::add_results_binding(module);
  gmimp::python::add_spectrum_binding(module);
  gmimp::python::add_verification_binding(module);
  // From a rupture's geometry to distances, maps and runs.
  gmimp::python::add_rupture_binding(module);
  gmimp::python::add_control_binding(module);
}
