"""The gmimp ground-motion model as a GSIM of OpenQuake's hazardlib, computed by the
module gmimp: OpenQuake gets the console program's own numbers, bit for bit.

Written for OpenQuake engine 3.24 (its GSIM base class, site parameters and checker as
they stand there). Importing this module registers the GSIM GmimpWesternChina with
OpenQuake; in a logic tree (docs/verification.md):

    [GmimpWesternChina]
    coefficient_table = "Coefficients_Rrup_Siteclass.txt"
    fault_type = "SS"
    event_type = "M"

The mean is the model's ln_median and the TOTAL standard deviation its sigma (natural-log
units), the binary32 values of gmimp.predict widened to float64. The site class comes
from OpenQuake's site parameter `siteclass`, one byte: b"1" is site class I, b"2" is II,
b"3" is III; any other byte is refused, naming the site. The fault type and the event
type are the GSIM's arguments (OpenQuake's ruptures carry a rake, which does not tell
them). The measures are PGA, PGV and SA at the periods of the coefficient table (5 %
damping), matched as OpenQuake matches an IMT's period; SA at another period is refused.

The class is a thin adapter over mean_and_sigma, a plain function of OpenQuake's arrays.
"""

import numpy

import gmimp

OPENQUAKE_VERSION = "3.24"

# OpenQuake's one-byte siteclass of each site class of the model. Digits, so that a site
# model that writes "II" into the one-byte column (which keeps b"I") is refused rather
# than read as another class.
SITECLASS_CODES = {b"1": "I", b"2": "II", b"3": "III"}


def site_classes(siteclass):
    """The model's site class codes ('I', 'II', 'III') of OpenQuake's siteclass values
    (bytes, as OpenQuake holds them in its one-byte field, or str): an array of the same
    shape. Raises ValueError naming the first site (by its index) whose value is none of
    b"1", b"2", b"3"."""
    given = numpy.asarray(siteclass)
    if given.dtype.kind != "S":
        given = numpy.array([str(v).encode("utf-8", "surrogateescape") if not isinstance(v, bytes)
                             else v for v in given.ravel()], dtype=object).reshape(given.shape)
    codes = numpy.full(given.shape, "", dtype="<U3")
    for byte, code in SITECLASS_CODES.items():
        codes[given == byte] = code
    unknown = numpy.flatnonzero(codes == "")
    if unknown.size:
        site = int(unknown[0])
        raise ValueError(f"site {site} has siteclass {given.ravel()[site]!r}, which is no site "
                         "class of the model: b'1' is I, b'2' is II, b'3' is III")
    return codes


def measure_columns(table, imts):
    """The index in the coefficient table's measures of each of OpenQuake's IMTs (objects
    with .string, such as 'PGA' or 'SA(0.1)', and .damping; or their strings): PGA, PGV,
    and SA at a period of the table with 5 % damping. Raises ValueError for any other."""
    columns = []
    for imt in imts:
        name = getattr(imt, "string", str(imt))
        kind = name.split("(")[0].strip()
        if kind not in ("PGA", "PGV", "SA"):
            raise ValueError(f"{name}: the model gives PGA, PGV and SA only")
        damping = getattr(imt, "damping", 5.0)
        if kind == "SA" and damping != 5.0:
            raise ValueError(f"{name} at {damping} % damping: the model's SA is 5 % damped")
        try:
            columns.append(table.index_of(name))
        except ValueError as error:
            raise ValueError(f"{name}: {error}") from None
    return columns


def mean_and_sigma(table, imts, mag, rrup, siteclass, fault_type, event_type,
                   allow_outside_range=False):
    """The GSIM's computation on OpenQuake's arrays: for M IMTs and N sites, magnitudes
    `mag` and rupture distances `rrup` in km (numbers or (N,) arrays) and `siteclass`
    (N,) as site_classes reads it, returns (mean, sig), float64 arrays (M, N): mean the
    ln_median and sig the sigma of gmimp.predict. `fault_type` and `event_type` are the
    model's codes. Raises ValueError as gmimp.predict does (magnitudes and distances
    outside the range of application unless allow_outside_range), and as site_classes
    and measure_columns do."""
    columns = measure_columns(table, imts)
    p = gmimp.predict(table, mag, rrup, site_classes(siteclass), fault_type, event_type,
                      allow_outside_range=allow_outside_range)
    mean = numpy.moveaxis(p.ln_median[..., columns], -1, 0).astype(numpy.float64)
    sig = numpy.moveaxis(p.sigma[..., columns], -1, 0).astype(numpy.float64)
    return mean, sig


try:
    from openquake.hazardlib import const
    from openquake.hazardlib.gsim.base import GMPE
    from openquake.hazardlib.imt import PGA, PGV, SA
except ImportError as error:
    reason = str(error).splitlines()[0] if str(error) else type(error).__name__
    raise ImportError(f"gmimp_openquake needs OpenQuake's hazardlib (the openquake.engine "
                      f"package; written for engine {OPENQUAKE_VERSION}): {reason}") from None


class GmimpWesternChina(GMPE):
    """gmimp's ground-motion model for western China, computed by gmimp.predict.

    coefficient_table: the path of a coefficient table in gmimp's format (in a logic
      tree, relative to the logic tree's folder). fault_type: 'TF', 'TS', 'SS', 'NS',
      'NF' or 'U'; event_type: 'M' (mainshock) or 'A' (aftershock): the codes of every
      rupture this GSIM computes. allow_outside_range: also compute magnitudes and
      distances outside the model's range of application (4.0 <= Mw <= 7.8,
      0 < Rrup <= 200 km), which are refused otherwise.
    Site parameter siteclass: b"1" (I), b"2" (II), b"3" (III).
    """

    DEFINED_FOR_TECTONIC_REGION_TYPE = const.TRT.ACTIVE_SHALLOW_CRUST
    DEFINED_FOR_INTENSITY_MEASURE_TYPES = {PGA, PGV, SA}
    DEFINED_FOR_INTENSITY_MEASURE_COMPONENT = const.IMC.HORIZONTAL
    DEFINED_FOR_STANDARD_DEVIATION_TYPES = {const.StdDev.TOTAL}
    REQUIRES_SITES_PARAMETERS = {"siteclass"}
    REQUIRES_RUPTURE_PARAMETERS = {"mag"}
    REQUIRES_DISTANCES = {"rrup"}

    def __init__(self, coefficient_table, fault_type, event_type, allow_outside_range=False):
        super().__init__(coefficient_table=coefficient_table, fault_type=fault_type,
                         event_type=event_type, allow_outside_range=allow_outside_range)
        self.table = gmimp.load_table(coefficient_table)
        # The codes are checked now, so that a wrong one stops a calculation before it starts.
        gmimp.predict(self.table, 7.0, 10.0, "I", fault_type, event_type)
        self.fault_type = fault_type
        self.event_type = event_type
        self.allow_outside_range = bool(allow_outside_range)

    def compute(self, ctx: numpy.recarray, imts, mean, sig, tau, phi):
        mean[:], sig[:] = mean_and_sigma(self.table, imts, ctx.mag, ctx.rrup, ctx.siteclass,
                                         self.fault_type, self.event_type,
                                         self.allow_outside_range)
