"""What OpenQuake's GSIM base class (openquake/hazardlib/gsim/base.py, MetaGSIM and
GroundShakingIntensityModel.__init_subclass__) enforces when a subclass is made, and the
registry of GSIMs by class name."""

import abc
import inspect

import numpy

from openquake.hazardlib import const
from openquake.hazardlib.gsim.coeffs_table import CoeffsTable

registry = {}

# The only methods a GSIM class may define besides dunder methods.
OK_METHODS = ("compute", "get_mean_and_stddevs", "set_poes", "requires", "set_parameters",
              "set_tables")
KNOWN_DISTANCES = {"rrup", "rx", "ry0", "rjb", "rhypo", "repi", "rcdpp", "azimuth", "rvolc"}


class MetaGSIM(abc.ABCMeta):
    def __new__(meta, name, bases, dic):
        if len(bases) > 1:
            raise TypeError(f"stand-in: {name} has more than one base class")
        if "get_mean_and_stddevs" in dic and "compute" in dic:
            raise TypeError(f"stand-in: {name} defines get_mean_and_stddevs and compute")
        bad = [key for key, value in dic.items()
               if key not in OK_METHODS and not (key.startswith("__") and key.endswith("__"))
               and (inspect.isfunction(value) or hasattr(value, "__func__"))]
        if bad:
            raise SystemExit(f"stand-in: {name} defines methods a GSIM may not have: {bad}")
        for key, value in dic.items():
            if key == "compute" and value.__annotations__.get("ctx") is not numpy.recarray:
                raise TypeError(f"stand-in: {name}.compute does not annotate ctx as numpy.recarray")
            if isinstance(value, set):
                dic[key] = frozenset(value)
                if key == "REQUIRES_DISTANCES" and value - KNOWN_DISTANCES:
                    raise ValueError(f"stand-in: {name} requires unknown distances {value - KNOWN_DISTANCES}")
        return super().__new__(meta, name, bases, dic)

    def __call__(cls, **kwargs):
        self = type.__call__(cls, **kwargs)
        if not hasattr(self, "kwargs"):
            self.kwargs = kwargs
        return self


class GroundShakingIntensityModel(metaclass=MetaGSIM):
    DEFINED_FOR_STANDARD_DEVIATION_TYPES = abc.abstractproperty()

    def __init_subclass__(cls):
        stddev_types = cls.DEFINED_FOR_STANDARD_DEVIATION_TYPES
        if isinstance(stddev_types, abc.abstractproperty):
            return
        if const.StdDev.TOTAL not in stddev_types:
            raise ValueError(f"stand-in: {cls.__name__} does not list TOTAL among its "
                             "standard deviation types")
        for attr, value in vars(cls).items():
            if isinstance(value, CoeffsTable) and not attr.startswith("COEFFS"):
                raise NameError(f"stand-in: the coefficient table {attr} is not named COEFFS...")
        registry[cls.__name__] = cls

    def __init__(self, **kwargs):
        pass


class GMPE(GroundShakingIntensityModel):
    def compute(self, ctx: numpy.recarray, imts, mean, sig, tau, phi):
        raise NotImplementedError
