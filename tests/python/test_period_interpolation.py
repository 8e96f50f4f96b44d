"""gmimp.spectrum against an independent binary32 computation (numpy's float32
arithmetic, ln and exp correctly rounded in decimal), at and between the tabulated
periods, and its refusals."""

import numpy as np
import pytest

import gmimp
import reference
import support

f32 = np.float32


@pytest.fixture(scope="module")
def table():
    return gmimp.load_table(support.DEMO / "input" / support.TABLE_NAME)


SCENARIO = dict(mw=[[5.5], [7.2]], rrup=[3.0, 40.0, 150.0], site_class="I", fault_type="NF",
                event_type="A")


def bits(values):
    return np.asarray(values, dtype=np.float32).view(np.uint32)


def periods_of(table):
    """Each spectral label's period, read independently: SA(<seconds>s)."""
    return {label: float(label[3:-2]) for label in table.labels if label.startswith("SA(")}


def test_at_a_tabulated_period_the_values_are_the_measures_own(table):
    p = gmimp.predict(table, **SCENARIO)
    s = gmimp.spectrum(table, ["SA(1.0s)", "SA(1s)", 1.0, 0.04, "SA(6s)"], **SCENARIO)
    assert s.median.shape == (2, 3, 5) and s.periods.tolist() == [1.0, 1.0, 1.0, 0.04, 6.0]
    columns = [table.labels.index(label) for label in ["SA(1s)"] * 3 + ["SA(0.04s)", "SA(6s)"]]
    for field in ["median", "median_minus_sigma", "median_plus_sigma", "ln_median", "sigma"]:
        assert np.array_equal(bits(getattr(s, field)), bits(getattr(p, field)[..., columns])), field


def interpolated(p, table, period):
    """The binary32 steps of the interpolation between the two neighbouring periods."""
    tabulated = sorted((t, table.labels.index(label)) for label, t in periods_of(table).items())
    (t1, i1), (t2, i2) = next((a, b) for a, b in zip(tabulated, tabulated[1:]) if a[0] < period < b[0])
    ln_t, ln_t1, ln_t2 = (reference.ln32(f32(t)) for t in (period, t1, t2))
    w = f32(f32(ln_t - ln_t1) / f32(ln_t2 - ln_t1))

    def between(a, b):
        return f32(a + f32(w * f32(b - a)))

    ln_median = between(p.ln_median[i1], p.ln_median[i2])
    sigma = between(p.sigma[i1], p.sigma[i2])
    return [reference.exp32(ln_median), reference.exp32(f32(ln_median - sigma)),
            reference.exp32(f32(ln_median + sigma)), ln_median, sigma]


def test_between_tabulated_periods_ln_median_and_sigma_are_linear_in_ln_period(table):
    periods = [0.041, 0.06, 0.11, 0.35, 0.75, 1.2, 2.5, 5.9]
    s = gmimp.spectrum(table, periods, **SCENARIO)
    p = gmimp.predict(table, **SCENARIO)
    fields = ["median", "median_minus_sigma", "median_plus_sigma", "ln_median", "sigma"]
    for index in np.ndindex(2, 3):
        one = gmimp.Prediction(*(getattr(p, field)[index] for field in fields))
        for k, period in enumerate(periods):
            want = interpolated(one, table, period)
            got = [getattr(s, field)[index + (k,)] for field in fields]
            assert bits(got).tolist() == bits(want).tolist(), (index, period)


def test_a_spectrum_has_the_lognormal_methods(table):
    s = gmimp.spectrum(table, [0.3, 0.35], **SCENARIO)
    assert np.array_equal(bits(s.at_epsilon(1)), bits(s.median_plus_sigma))
    assert s.quantile([[[0.1]], [[0.9]]]).shape == (2, 2, 3, 2)


@pytest.mark.parametrize("periods, message", [
    (0.02, "periods[0] = 0.02 s is outside the table's spectral periods, 0.04 s to 6.0 s"),
    ([1.0, 10.0], "periods[1] = 10.0 s is outside"),
    ([float("nan")], "periods[0] = nan s is outside"),
    (["SA(10s)"], "periods[0] = 10.0 s is outside"),
    (["PGA"], "periods[0] = 'PGA' is a label without a period"),
    (["PGV"], "periods[0] = 'PGV' is a label without a period"),
    ([[0.1, 0.2]], "periods must be one period or a sequence of them"),
])
def test_periods_outside_the_table_or_without_a_period_are_refused(table, periods, message):
    with pytest.raises(ValueError) as raised:
        gmimp.spectrum(table, periods, 7.0, 10.0, "II", "SS", "M")
    assert str(raised.value).startswith(message)


def test_the_arguments_are_checked_as_predict_checks_them(table):
    with pytest.raises(ValueError, match="Site Class Error"):
        gmimp.spectrum(table, 0.5, 7.0, 10.0, "IV", "SS", "M")
    with pytest.raises(ValueError, match="Mw BEYOND APPLICABLE RANGE"):
        gmimp.spectrum(table, 0.5, 8.5, 10.0, "II", "SS", "M")
    assert gmimp.spectrum(table, 0.5, 8.5, 10.0, "II", "SS", "M", allow_outside_range=True).median.shape == (1,)
