"""The constants of openquake.hazardlib.const that GSIMs use: their names and values."""


class TRT:
    ACTIVE_SHALLOW_CRUST = "Active Shallow Crust"
    STABLE_CONTINENTAL = "Stable Shallow Crust"


class IMC:
    HORIZONTAL = "Horizontal"
    GEOMETRIC_MEAN = "Average Horizontal"
    RotD50 = "Average Horizontal (RotD50)"


class StdDev:
    TOTAL = "Total"
    INTER_EVENT = "Inter event"
    INTRA_EVENT = "Intra event"
