"""The lognormal methods of a prediction (at_epsilon, quantile, exceedance_probability)
against references computed independently in decimal arithmetic, their broadcasting
and their errors."""

import math
import statistics
from decimal import Decimal

import numpy as np
import pytest

import gmimp
import reference
import support


@pytest.fixture(scope="module")
def table():
    return gmimp.load_table(support.DEMO / "input" / support.TABLE_NAME)


@pytest.fixture(scope="module")
def prediction(table):
    # Distances and site classes of a scenario: medians from about 1e-4 to 1e2.
    return gmimp.predict(table, mw=[[5.0], [7.5]], rrup=[1.0, 30.0, 200.0], site_class="III",
                         fault_type="TF", event_type="M")


def bits(values):
    return np.asarray(values, dtype=np.float32).view(np.uint32)


def test_at_plus_and_minus_one_and_zero_are_the_programs_values(prediction):
    for eps, field in [(1, "median_plus_sigma"), (-1, "median_minus_sigma"), (0, "median")]:
        assert np.array_equal(bits(prediction.at_epsilon(eps)), bits(getattr(prediction, field)))


def at_epsilon_reference(ln_median, sigma, eps):
    """The binary32 steps of at_epsilon, each rounding by numpy's float32 arithmetic, the
    exp correctly rounded in decimal."""
    spread = np.float32(eps) * np.float32(sigma)
    return reference.exp32(np.float32(ln_median) + spread)


def test_at_epsilon_is_each_binary32_step_rounded_and_near_the_exact_value(prediction):
    ln, sigma = prediction.ln_median.ravel(), prediction.sigma.ravel()
    for eps in [-3.0, -2.326, -0.5, 0.25, 1.645, 2.5, 4.0]:
        got = prediction.at_epsilon(eps).ravel()
        for k in range(0, ln.size, 7):
            assert bits(got[k]) == bits(at_epsilon_reference(ln[k], sigma[k], eps)), (eps, k)
            e = np.float32(eps)
            exact = reference.context().exp(Decimal(float(ln[k])) + Decimal(float(e)) * Decimal(float(sigma[k])))
            bound = (abs(float(ln[k]) + float(e) * float(sigma[k])) + abs(float(e * sigma[k])) + 1) * 2.0**-24
            assert abs(Decimal(float(got[k])) / exact - 1) <= Decimal(bound * 1.001)


def test_quantile_is_at_epsilon_of_the_normal_quantile_rounded_to_float32(prediction):
    qs = [1e-12, 1e-6, 0.001, 0.0228, 0.16, 0.3, 0.5, 0.7, 0.84, 0.975, 0.999, 1 - 1e-9]
    for q in qs:
        exact = reference.normal_quantile(q, start=statistics.NormalDist().inv_cdf(q))
        eps = reference.to_float32(exact)
        # Decided beyond doubt: the exact quantile is not within 1e-12 of a binary32 midpoint.
        if Decimal(float(eps)) != exact:
            towards = np.float32(np.inf) if Decimal(float(eps)) < exact else np.float32(-np.inf)
            midpoint = (Decimal(float(eps)) + Decimal(float(np.nextafter(eps, towards)))) / 2
            assert abs(exact - midpoint) > Decimal("1e-12") * max(abs(exact), Decimal(1))
        assert np.array_equal(bits(prediction.quantile(q)), bits(prediction.at_epsilon(eps))), q
    # The median, and the percentiles of median -/+ sigma to within float32.
    assert np.array_equal(bits(prediction.quantile(0.5)), bits(prediction.median))


def test_exceedance_probability_against_decimal(prediction):
    ln, sigma = prediction.ln_median.ravel(), prediction.sigma.ravel()
    median = prediction.median.ravel()
    for factor in [1e-3, 0.1, 0.5, 0.999, 1.0, 1.001, 2.0, 10.0, 1e3]:
        for k in range(0, ln.size, 11):
            level = float(median[k]) * factor
            got = prediction.exceedance_probability(level).ravel()[k]
            want, z = reference.exceedance(level, ln[k], sigma[k])
            ln_level = abs(float(np.log(level)))
            bound = 1e-15 * (1 + abs(float(z)) * (abs(float(z)) + ln_level / float(sigma[k])))
            assert got.dtype == np.float64
            assert abs(Decimal(float(got)) / want - 1) <= Decimal(bound), (factor, k)


def test_exceedance_at_the_edges(prediction):
    p = prediction.exceedance_probability(
        np.array([0.0, -1.0, np.inf, np.nan])[:, None, None, None])
    assert p.shape == (4, 2, 3, 23)
    assert np.all(p[0] == 1) and np.all(p[1] == 1) and np.all(p[2] == 0) and np.all(np.isnan(p[3]))


def test_arguments_broadcast_as_those_of_predict(prediction):
    assert prediction.at_epsilon(1.0).shape == (2, 3, 23)
    assert prediction.at_epsilon([[[-1.0]], [[1.0]]]).shape == (2, 2, 3, 23)
    assert prediction.quantile(np.full((4, 1, 1), 0.9)).shape == (4, 2, 3, 23)
    with pytest.raises(ValueError):
        prediction.at_epsilon([1.0, 2.0])  # (2,) against (2, 3)
    levels = np.logspace(-3, 0, 5)[:, None, None, None]
    curve = prediction.exceedance_probability(levels)
    assert curve.shape == (5, 2, 3, 23)
    assert np.all(np.diff(curve, axis=0) <= 0)  # a hazard curve falls with the level


def test_a_level_broadcasts_against_the_measures_axis_too(prediction):
    # One level per measure, the numpy way: median * e^sigma of each is one sigma above.
    p = prediction.exceedance_probability(prediction.median * np.exp(prediction.sigma))
    assert p.shape == (2, 3, 23)
    assert np.allclose(p, 0.5 * math.erfc(1 / math.sqrt(2)), rtol=1e-6)
    per_measure = np.linspace(0.01, 1.0, 23)
    got = prediction.exceedance_probability(per_measure)
    for i in (0, 5, 22):
        assert np.array_equal(got[..., i], prediction.exceedance_probability(per_measure[i])[..., i])
    assert prediction.exceedance_probability(0.1).shape == (2, 3, 23)
    with pytest.raises(ValueError, match=r"^level of shape \(3,\) does not broadcast against "
                                         r"the prediction's shape \(2, 3, 23\)"):
        prediction.exceedance_probability([0.1, 0.2, 0.3])


@pytest.mark.parametrize("q, index", [(0.0, ""), (1.0, ""), ([0.5, np.nan], "[1]"), (-0.1, "")])
def test_a_quantile_outside_zero_and_one_is_refused(prediction, q, index):
    with pytest.raises(ValueError, match=r"^q" + index.replace("[", r"\[").replace("]", r"\]") + " = "):
        prediction.quantile(q)


def test_arguments_that_are_not_numbers_are_type_errors(prediction):
    for method in (prediction.at_epsilon, prediction.quantile, prediction.exceedance_probability):
        with pytest.raises(TypeError):
            method("1")
