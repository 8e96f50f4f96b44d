"""How OpenQuake's BaseGSIMTestCase.check (openquake/hazardlib/tests/gsim/utils.py) reads
verification tables and compares a GSIM with them:

- a file over MAXSIZE bytes is refused before it is read;
- each file is read with pandas.read_csv; the files together hold as many rows of each
  result type;
- a column is an IMT when imt.from_string takes its name in upper case ('pga', '0.04');
- each site_, rup_ and dist_ column the GSIM requires is turned into its parameter's dtype
  (site_param_dt, float64 for any name it does not list): a text that is no number fails
  here, and a one-byte parameter keeps the first byte of a longer text;
- the rows are grouped by their rup_ columns, one rupture each, and the GSIM computes
  every IMT at the rupture's sites at once (float64 arrays of shape (M, N));
- exp(mean) is compared with MEAN and the standard deviation with TOTAL_STDDEV: a
  discrepancy |got / expected * 100 - 100| above the percentage raises ValueError with
  the first site that exceeds it.
"""

import os
import unittest

import numpy
import pandas

from openquake.hazardlib import const, imt
from openquake.hazardlib.site import site_param_dt

MAXSIZE = 600_000


def parameter_dtype(name):
    dtype = site_param_dt.get(name, numpy.float64)
    return numpy.dtype(dtype) if not isinstance(dtype, tuple) else numpy.dtype((dtype[0], dtype[1]))


def read_tables(gsim, paths):
    frame = pandas.concat([pandas.read_csv(path) for path in paths])
    sizes = frame.groupby("result_type").size()
    if len(set(sizes)) > 1:
        raise ValueError("Inconsistent number of rows: %s" % dict(sizes))
    imts = {}
    for column in frame.columns:
        try:
            imts[column] = imt.from_string(column.upper())
        except KeyError:
            pass
    for name in gsim.REQUIRES_DISTANCES:
        frame["dist_" + name] = numpy.array(frame["dist_" + name].to_numpy(), numpy.float64)
    for name in gsim.REQUIRES_SITES_PARAMETERS:
        frame["site_" + name] = numpy.array(frame["site_" + name].to_numpy(), parameter_dtype(name))
    for name in gsim.REQUIRES_RUPTURE_PARAMETERS:
        column = "rup_" + name
        values = frame[column].to_numpy() if column in frame else numpy.zeros(len(frame))
        frame[column] = numpy.array(values, parameter_dtype(name))
    return frame, imts


def rupture_contexts(gsim, frame):
    """(rupture parameters, sites recarray, rows by result type) for each rupture."""
    rupture_columns = [c for c in frame.columns if c.startswith("rup_")]
    site_columns = [c for c in frame.columns if c.startswith(("site_", "dist_"))]
    keys = rupture_columns if len(rupture_columns) > 1 else rupture_columns[0]
    for rupture, rows in frame.groupby(keys):
        rupture = rupture if isinstance(rupture, tuple) else (rupture,)
        by_type = {t: r for t, r in rows.groupby("result_type")}
        first = next(iter(by_type.values()))
        n = len(first)
        fields = [(c[4:], frame[c].dtype) for c in rupture_columns]
        fields += [(c[5:], frame[c].dtype) for c in site_columns]
        ctx = numpy.recarray(n, dtype=fields)
        for c, value in zip(rupture_columns, rupture):
            ctx[c[4:]] = value
        for c in site_columns:
            ctx[c[5:]] = first[c].to_numpy()
        yield ctx, by_type


class BaseGSIMTestCase(unittest.TestCase):
    BASE_DATA_PATH = os.path.join(os.path.dirname(__file__), "data")
    GSIM_CLASS = None

    def check(self, *filenames, max_discrep_percentage, std_discrep_percentage=None,
              truncation_level=99.0, **kwargs):
        if std_discrep_percentage is None:
            std_discrep_percentage = max_discrep_percentage
        paths = [os.path.join(self.BASE_DATA_PATH, name) for name in filenames]
        for path in paths:
            if os.path.getsize(path) > MAXSIZE:
                raise ValueError("%s is %d bytes" % (path, os.path.getsize(path)))
        gsim = self.GSIM_CLASS(**kwargs)
        frame, imts = read_tables(gsim, paths)
        columns = sorted(imts, key=lambda c: (imts[c].period, imts[c].string))
        measures = [imts[c] for c in columns]
        for ctx, by_type in rupture_contexts(gsim, frame):
            shape = (len(measures), len(ctx))
            mean, sig, tau, phi = (numpy.zeros(shape) for _ in range(4))
            gsim.compute(ctx, measures, mean, sig, tau, phi)
            outputs = {"MEAN": numpy.exp(mean)}
            if const.StdDev.TOTAL in gsim.DEFINED_FOR_STANDARD_DEVIATION_TYPES:
                outputs["TOTAL_STDDEV"] = sig
            for result_type, got in outputs.items():
                if result_type not in by_type:
                    continue
                limit = max_discrep_percentage if result_type == "MEAN" else std_discrep_percentage
                for m, column in enumerate(columns):
                    expected = by_type[result_type][column].to_numpy()
                    discrepancy = numpy.abs(got[m] / expected * 100 - 100)
                    beyond = numpy.flatnonzero(discrepancy > limit)
                    if beyond.size:
                        k = beyond[0]
                        raise ValueError(dict(out_type=result_type, imt=measures[m].string,
                                              expected=expected[k], got=got[m, k],
                                              discrep_percent=discrepancy[k]))
