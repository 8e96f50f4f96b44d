# Type hints of the gmimp module (a C++ extension); see docs/python.md.
import os
from typing import Any, Mapping, NamedTuple, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

__version__: str

_Path = Union[str, bytes, os.PathLike]
_Reals = npt.ArrayLike
_Codes = Union[str, bytes, Sequence[str], Sequence[bytes], npt.NDArray[Any]]
_Float32Array = npt.NDArray[np.float32]

class FailureError(OSError):
    """A failure of the program's file handling; str() is the program's report line, and
    its note (__notes__) the program's line that says where."""

    failure_number: int
    unit: int
    full_path: str

class CoefficientTable:
    """A loaded coefficient table: 23 labels and K >= 21 coefficient lines."""

    @property
    def labels(self) -> list[str]: ...
    @property
    def coefficients(self) -> _Float32Array:
        """The 21 lines the model uses, read-only, shape (21, 23)."""
    @property
    def all_coefficients(self) -> _Float32Array:
        """Every line of the file, read-only, shape (K, 23)."""
    @property
    def path(self) -> str: ...

class Prediction(NamedTuple):
    """Five float32 arrays of shape broadcast_shape + (23,)."""

    median: _Float32Array
    median_minus_sigma: _Float32Array
    median_plus_sigma: _Float32Array
    ln_median: _Float32Array
    sigma: _Float32Array
    def at_epsilon(self, eps: _Reals) -> _Float32Array:
        """exp(ln_median + eps * sigma) in binary32; eps broadcasts like predict's arguments."""
    def quantile(self, q: _Reals) -> _Float32Array:
        """The q-quantile (0 < q < 1): at_epsilon(Phi^-1(q))."""
    def exceedance_probability(self, level: _Reals) -> npt.NDArray[np.float64]:
        """P(measure > level) in the model's lognormal distribution, float64."""

class Spectrum(NamedTuple):
    """The periods (float64 (P,)) and five float32 arrays of shape broadcast_shape + (P,)."""

    periods: npt.NDArray[np.float64]
    median: _Float32Array
    median_minus_sigma: _Float32Array
    median_plus_sigma: _Float32Array
    ln_median: _Float32Array
    sigma: _Float32Array
    def at_epsilon(self, eps: _Reals) -> _Float32Array: ...
    def quantile(self, q: _Reals) -> _Float32Array: ...
    def exceedance_probability(self, level: _Reals) -> npt.NDArray[np.float64]: ...

class ResultFile:
    """A result file read back by read_results."""

    path: str
    kind: str  # 'grid' or 'sites'
    labels: list[str]
    rrup: _Float32Array  # (n,)
    mw: Union[np.float32, _Float32Array]  # grid: from the file name; sites: (n,)
    event_type: Optional[str]
    fault_type: Union[str, None, npt.NDArray[np.str_]]
    site_class: Union[str, None, npt.NDArray[np.str_]]
    median: _Float32Array  # (n, 23)
    median_minus_sigma: _Float32Array  # (n, 23)
    median_plus_sigma: _Float32Array  # (n, 23)
    def __len__(self) -> int: ...
    def to_dataframe(self, *, units: Optional[Mapping[str, str]] = None) -> Any:
        """A pandas DataFrame in the columns of gmimp-plot's CSV."""

def load_table(path: _Path) -> CoefficientTable:
    """Reads a coefficient table (a leading UTF-8 byte-order mark is no part of the first
    label); raises FailureError with the program's report."""

def predict(
    table: CoefficientTable,
    mw: _Reals,
    rrup: _Reals,
    site_class: _Codes,
    fault_type: _Codes,
    event_type: _Codes,
    *,
    allow_outside_range: bool = False,
) -> Prediction:
    """Magnitude, distance in km and codes, broadcast; float32 results (..., 23)."""

def spectrum(
    table: CoefficientTable,
    periods: Union[float, str, Sequence[Union[float, str]]],
    mw: _Reals,
    rrup: _Reals,
    site_class: _Codes,
    fault_type: _Codes,
    event_type: _Codes,
    *,
    allow_outside_range: bool = False,
) -> Spectrum:
    """Spectral values at periods (s, or labels) within the table's, interpolated in ln T."""

def verification_table(
    table: CoefficientTable,
    prefix: _Path,
    *,
    mw: _Reals,
    rrup: _Reals,
    site_class: _Codes,
    fault_type: _Codes,
    event_type: _Codes,
    allow_outside_range: bool = False,
) -> tuple[str, str]:
    """Writes <prefix>_MEAN.csv and <prefix>_TOTAL_STDDEV.csv; returns their paths."""

def distance_grid(rrup_min: float, rrup_max: float, n: int) -> _Float32Array:
    """The program's log-spaced grid of n distances in km, float32 (n,)."""

def read_results(path: _Path) -> ResultFile:
    """Reads a distance-grid or specific-sites result file."""

# ---- From a rupture's geometry: distances, scenario maps, control files.

_Float64Array = npt.NDArray[np.float64]
_Trace = Union[Sequence[tuple[float, float]], npt.ArrayLike]

class RuptureDistances(NamedTuple):
    """Distances in km of sites from a rupture, float64 of the sites' broadcast shape."""

    rrup: _Float64Array
    rjb: _Float64Array
    rx: _Float64Array

def rupture_distances(
    trace: _Trace,
    dip: float,
    top_depth: float,
    bottom_depth: float,
    lon: _Reals,
    lat: _Reals,
) -> RuptureDistances:
    """Rrup, Rjb and Rx of sites (degrees) from a fault trace, a dip and two depths (km)."""

class ScenarioMap(NamedTuple):
    """A measure on a longitude-latitude grid around a rupture (arrays (n_lat, n_lon))."""

    lon: _Float64Array
    lat: _Float64Array
    rrup: _Float64Array
    rjb: _Float64Array
    rx: _Float64Array
    value: _Float32Array
    label: str
    epsilon: float
    site_class: str
    scenario: str
    trace: _Float64Array
    outline: _Float64Array
    def svg(
        self,
        path: Optional[_Path] = None,
        *,
        unit: Optional[str] = None,
        sites: Optional[_Trace] = None,
    ) -> str:
        """The map as an SVG figure, returned and written to path when given."""

def scenario_map(
    table: CoefficientTable,
    trace: _Trace,
    dip: float,
    top_depth: float,
    bottom_depth: float,
    *,
    mw: float,
    fault_type: str,
    event_type: str,
    site_class: str,
    measure: Union[str, int],
    eps: Optional[float] = None,
    q: Optional[float] = None,
    margin_km: float = 50.0,
    shape: tuple[int, int] = (200, 200),
    lon: Optional[npt.ArrayLike] = None,
    lat: Optional[npt.ArrayLike] = None,
    allow_outside_range: bool = False,
) -> ScenarioMap:
    """The measure's values on a grid around the rupture, each predict's at its Rrup."""

def write_control(
    path: _Path,
    *,
    mw: float,
    event_type: str,
    fault_type: str,
    site_classes: Sequence[str],
    rrup_min: float,
    rrup_max: float,
    n_distances: int,
    sites: Optional[Mapping[str, Any]] = None,
) -> None:
    """Writes a control file the console program runs as given (sites: specific-sites mode)."""
