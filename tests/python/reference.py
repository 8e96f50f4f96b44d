"""Independent references for the tests, in Python's decimal arithmetic at high
precision: the correctly rounded binary32 ln and exp, the standard normal distribution
function and its inverse, and the rounding of exact values to binary32."""

import decimal
from decimal import Decimal
from fractions import Fraction

import numpy as np

PI = Decimal("3.14159265358979323846264338327950288419716939937510582097494459230781640628")
DIGITS = 60
decimal.getcontext().prec = DIGITS


def context(extra=0):
    return decimal.Context(prec=DIGITS + extra)


def to_float32(value):
    """The binary32 number nearest to an exact value (Decimal or Fraction), ties to even."""
    exact = Fraction(value)
    guess = np.float32(float(exact))
    candidates = [np.nextafter(guess, np.float32(-np.inf)), guess,
                  np.nextafter(guess, np.float32(np.inf))]

    def distance(c):
        return abs(Fraction(float(c)) - exact)

    best = min(distance(c) for c in candidates)
    nearest = [c for c in candidates if distance(c) == best]
    if len(nearest) == 2:
        nearest = [c for c in nearest if int(c.view(np.uint32)) % 2 == 0]
    return nearest[0]


def exp32(x):
    """exp of a binary32 number, correctly rounded to binary32."""
    return to_float32(context().exp(Decimal(float(np.float32(x)))))


def ln32(x):
    """ln of a positive binary32 number, correctly rounded to binary32."""
    return to_float32(context().ln(Decimal(float(np.float32(x)))))


def erfc(y):
    """erfc(y) for a Decimal y, by the Taylor series of erf at a precision that carries
    the cancellation of 1 - erf(y) for large y."""
    if y < 0:
        return 2 - erfc(-y)
    extra = int(y * y / Decimal("2.302585")) + 10
    c = context(extra)
    y2 = c.multiply(y, y)
    term = y  # (-1)^n y^(2n+1) / n!
    total = Decimal(0)
    n = 0
    while True:
        piece = c.divide(term, 2 * n + 1)
        total = c.add(total, piece)
        if piece == 0 or abs(piece) < abs(total) * Decimal(10) ** -(DIGITS + extra):
            break
        n += 1
        term = c.divide(c.multiply(-term, y2), n)
    erf = c.multiply(total, c.divide(2, c.sqrt(PI)))
    return context().plus(c.subtract(1, erf))


SQRT2 = context().sqrt(Decimal(2))


def normal_cdf(x):
    """Phi(x) for a Decimal x."""
    return erfc(-x / SQRT2) / 2


def normal_density(x):
    return context().exp(-x * x / 2) / context().sqrt(2 * PI)


def normal_quantile(q, start):
    """Phi^-1(q) by Newton's iteration in decimal from a nearby start."""
    x = Decimal(float(start))
    q = Decimal(float(q))
    for _ in range(60):
        step = (normal_cdf(x) - q) / normal_density(x)
        x -= step
        if abs(step) <= abs(x) * Decimal(10) ** -(DIGITS - 10) + Decimal(10) ** -(DIGITS - 5):
            break
    return x


def exceedance(level, ln_median, sigma):
    """P(Y > level) for ln Y normal with the binary32 ln_median and sigma."""
    z = (context().ln(Decimal(float(level))) - Decimal(float(ln_median))) / Decimal(float(sigma))
    return erfc(z / SQRT2) / 2, z
