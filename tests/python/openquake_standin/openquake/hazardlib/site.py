"""The dtypes of the site parameters (site_param_dt of openquake.hazardlib.site) that the
tests meet; a name that is no site parameter is not listed, and readers then take float64."""

import numpy

site_param_dt = {
    "sids": numpy.uint32,
    "lon": numpy.float64,
    "lat": numpy.float64,
    "vs30": numpy.float64,
    "z1pt0": numpy.float64,
    "siteclass": (numpy.bytes_, 1),
    "ec8": (numpy.bytes_, 1),
    "geology": (numpy.bytes_, 20),
}
