"""Intensity measure types as openquake.hazardlib.imt makes them: an IMT is a named tuple
(string, period, damping, strength_ratio); SA(1) is 'SA(1.0)'; a bare number is the SA at
that period; a name that is no IMT raises KeyError."""

import collections
import re

IMT = collections.namedtuple("IMT", "string period damping strength_ratio")
IMT.__new__.__defaults__ = (0.0, 5.0, None)


def PGA():
    return IMT("PGA")


def PGV():
    return IMT("PGV")


def PGD():
    return IMT("PGD")


def SA(period, damping=5.0):
    period = float(period)
    return IMT("SA(%s)" % period, period, damping)


_KINDS = {"PGA": PGA, "PGV": PGV, "PGD": PGD}


def from_string(text, _damping=5.0):
    if re.match(r"[ \+\d\.]+", text):
        return SA(float(text))
    name, *rest = text.strip().split("(")
    if name == "SA":
        return SA(float(rest[0].rstrip(")")))
    if name not in _KINDS or rest:
        raise KeyError(name)
    return _KINDS[name]()
