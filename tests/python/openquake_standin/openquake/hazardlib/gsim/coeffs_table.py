"""CoeffsTable, whose instances a GSIM may hold only in attributes named COEFFS..."""


class CoeffsTable:
    def __init__(self, **kwargs):
        self.kwargs = kwargs
