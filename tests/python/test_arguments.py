"""The module's functions in the caller's terms: a call they cannot take is refused in one
line that names the argument, what was given and what is expected; a measure is found by
its label or period (CoefficientTable.index_of, Prediction[label]); the signatures that
help() and inspect show."""

import inspect
import pathlib

import numpy as np
import pytest

import gmimp
import support

TABLE_PATH = support.DEMO / "input" / support.TABLE_NAME
TABLE = gmimp.load_table(TABLE_PATH)
SCENARIO = dict(mw=7.0, rrup=10.0, site_class="II", fault_type="SS", event_type="M")
P = gmimp.predict(TABLE, mw=7.0, rrup=[10.0, 30.0], site_class="II", fault_type="SS",
                  event_type="M")


def with_scenario(**changes):
    values = dict(SCENARIO)
    values.update(changes)
    return {k: v for k, v in values.items() if v is not None}


CALLS = [
    (lambda: gmimp.predict(TABLE, mw=7.0), TypeError,
     "predict() needs rrup=…, site_class=…, fault_type=… and event_type=…"),
    (lambda: gmimp.predict(TABLE, **with_scenario(mw=None)), TypeError,
     "predict() needs mw=… (the moment magnitude: a number or an array of numbers)"),
    (lambda: gmimp.predict(TABLE, magnitude=7.0, **with_scenario(mw=None)), TypeError,
     "predict() has no argument magnitude=…; its arguments are table, mw, rrup, site_class, "
     "fault_type, event_type, allow_outside_range"),
    (lambda: gmimp.predict(TABLE, 7.0, 10.0, "II", "SS", "M", True), TypeError,
     "predict() takes 6 arguments by position (then allow_outside_range=… by name), not 7"),
    (lambda: gmimp.predict(TABLE, 7.0, **SCENARIO), TypeError,
     "predict() got mw twice, by position and as mw=…"),
    (lambda: gmimp.predict("input/table.txt", **SCENARIO), TypeError,
     "predict() needs a gmimp.CoefficientTable as table, not str 'input/table.txt'; "
     "gmimp.load_table('input/table.txt') reads it"),
    (lambda: gmimp.predict(TABLE_PATH, **SCENARIO), TypeError,
     "; gmimp.load_table(" + repr(TABLE_PATH) + ") reads it"),
    (lambda: gmimp.predict(None, **SCENARIO), TypeError,
     "predict() needs a gmimp.CoefficientTable as table, not NoneType None"),
    (lambda: gmimp.predict(TABLE, **with_scenario(mw="7.0")), TypeError,
     "mw must be a number or an array of numbers, not str '7.0'"),
    (lambda: gmimp.predict(TABLE, **with_scenario(rrup=np.array(["far"]))), TypeError,
     "rrup must be a number or an array of numbers, not an array of <U3"),
    (lambda: gmimp.predict(TABLE, **with_scenario(rrup=[1.0, [2.0, 3.0]])), TypeError,
     "rrup must be a number or an array of numbers, not list [1.0, [2.0, 3.0]]"),
    (lambda: gmimp.predict(TABLE, **with_scenario(site_class=2)), TypeError,
     "site_class must be str or bytes, not int 2"),
    (lambda: gmimp.predict(TABLE, **with_scenario(fault_type=np.array(["SS", 3], dtype=object))),
     TypeError, "fault_type[1] must be str or bytes, not int 3"),
    (lambda: gmimp.predict(TABLE, allow_outside_range="yes", **SCENARIO), TypeError,
     "allow_outside_range must be True or False, not str 'yes'"),
    (lambda: gmimp.load_table(), TypeError,
     "load_table() needs path=… (the coefficient table's file: str, bytes or os.PathLike)"),
    (lambda: gmimp.load_table(5), TypeError,
     "load_table(): path must be a path (str, bytes or os.PathLike), not int 5"),
    (lambda: gmimp.read_results(path=["a"]), TypeError,
     "read_results(): path must be a path (str, bytes or os.PathLike), not list ['a']"),
    (lambda: gmimp.distance_grid(1.0, 200.0, 2.5), TypeError,
     "n must be an integer, not float 2.5"),
    (lambda: gmimp.distance_grid(1.0, [200.0, 100.0], 5), TypeError,
     "rrup_max must be one number, not an array of shape (2,)"),
    (lambda: gmimp.spectrum(TABLE, **SCENARIO), TypeError,
     "spectrum() needs periods=… (a period in seconds or a label such as 'SA(1.0s)', "
     "or a sequence of them)"),
    (lambda: gmimp.verification_table(TABLE, "vt", 7.0, **with_scenario(mw=None)), TypeError,
     "verification_table() takes 2 arguments by position (then mw=… by name), not 3"),
    (lambda: P.quantile(), TypeError,
     "quantile() needs q=… (a probability between 0 and 1, or an array of them)"),
    (lambda: P.at_epsilon(eps=1.0, epsilon=2.0), TypeError,
     "at_epsilon() has no argument epsilon=…; its arguments are eps"),
    (lambda: P.exceedance_probability("0.1"), TypeError,
     "level must be a number or an array of numbers, not str '0.1'"),
    (lambda: TABLE.index_of(), TypeError,
     "index_of() needs label=… (a label such as 'SA(1.0s)', 'PGA' or 'PGV', or a period in "
     "seconds)"),
    (lambda: gmimp.rupture_distances([(103.0, 31.0), (104.0, 31.0)], 80.0), TypeError,
     "rupture_distances() needs top_depth=…, bottom_depth=…, lon=… and lat=…"),
    (lambda: gmimp.scenario_map(TABLE, [(103.0, 31.0), (104.0, 31.0)], 80.0, 0.0, 20.0,
                                mw=7.0, fault_type="SS", event_type="M", site_class="II",
                                measure="PGA", margin=10.0), TypeError,
     "scenario_map() has no argument margin=…; its arguments are table, trace, dip, "),
    (lambda: gmimp.scenario_map("table.txt", [(103.0, 31.0), (104.0, 31.0)], 80.0, 0.0, 20.0,
                                mw=7.0, fault_type="SS", event_type="M", site_class="II",
                                measure="PGA"), TypeError,
     "scenario_map() needs a gmimp.CoefficientTable as table, not str 'table.txt'"),
    (lambda: gmimp.write_control("x.ctl", 7.0), TypeError,
     "write_control() takes 1 argument by position (then mw=… by name), not 2"),
    (lambda: TABLE.index_of(None), TypeError,
     "a measure is named by its label (such as 'SA(1.0s)' or 'PGA') or its period in seconds, "
     "not NoneType None"),
]


@pytest.mark.parametrize("call, error, message", CALLS)
def test_a_call_the_function_cannot_take_is_refused_in_one_line(call, error, message):
    with pytest.raises(error) as raised:
        call()
    text = str(raised.value)
    assert "\n" not in text
    assert message in text
    assert "incompatible function arguments" not in text


def test_a_path_given_as_the_table_is_refused_before_anything_is_read(tmp_path):
    with pytest.raises(TypeError, match=r"load_table\("):
        gmimp.verification_table(str(TABLE_PATH), tmp_path / "vt", **SCENARIO)
    assert not list(tmp_path.iterdir())


def test_the_signatures_are_the_parameters_a_caller_writes():
    assert str(inspect.signature(gmimp.predict)) == (
        "(table, mw, rrup, site_class, fault_type, event_type, *, allow_outside_range=False)")
    assert str(inspect.signature(gmimp.verification_table)) == (
        "(table, prefix, *, mw, rrup, site_class, fault_type, event_type, "
        "allow_outside_range=False)")
    assert str(inspect.signature(gmimp.load_table)) == "(path)"
    assert str(inspect.signature(TABLE.index_of)) == "(label)"
    assert str(inspect.signature(P.exceedance_probability)) == "(level)"
    assert str(inspect.signature(gmimp.write_control)) == (
        "(path, *, mw, event_type, fault_type, site_classes, rrup_min, rrup_max, n_distances, "
        "sites=None)")
    assert gmimp.predict.__doc__.lstrip().startswith("Predicts the 23 intensity measures")


@pytest.mark.parametrize("key, label", [
    ("SA(1s)", "SA(1s)"), ("SA(1.0s)", "SA(1s)"), (1.0, "SA(1s)"), (1, "SA(1s)"),
    (np.float64(0.04), "SA(0.04s)"), ("0.5", "SA(0.5s)"), ("T0.10", "SA(0.1s)"),
    ("PGA", "PGA"), ("pga", "PGA"), ("PGV", "PGV"), ("pgv", "PGV"),
])
def test_a_measure_is_found_by_its_label_or_period_as_spectrum_finds_it(key, label):
    assert TABLE.index_of(key) == TABLE.labels.index(label)
    if not isinstance(key, str) or key not in ("PGA", "pga", "PGV", "pgv"):
        # The same period spectrum interpolates at: the measure itself, bit for bit.
        s = gmimp.spectrum(TABLE, key, **SCENARIO)
        p = gmimp.predict(TABLE, **SCENARIO)
        assert s.median[0] == p.median[TABLE.index_of(key)]


@pytest.mark.parametrize("key, message", [
    ("SA(7s)", "the table has no measure at 7.0 s ('SA(7s)'); its spectral periods are "
               "0.04 s to 6.0 s"),
    (0.11, "the table has no measure at 0.11 s (0.11)"),
    ("Arias", "the table has no measure 'Arias'; its labels are PGA, PGV, SA(0.04s), "),
    ("PGD", "the table has no measure 'PGD'; its labels are PGA, PGV"),
])
def test_a_measure_the_table_does_not_hold_is_refused_naming_what_it_holds(key, message):
    with pytest.raises(ValueError) as raised:
        TABLE.index_of(key)
    assert str(raised.value).startswith(message)


def test_a_prediction_is_indexed_by_label():
    pga = P["PGA"]
    assert isinstance(pga, gmimp.Prediction)
    for field in pga._fields:
        assert np.array_equal(getattr(pga, field), getattr(P, field)[..., 0])
    assert pga.median.shape == (2,)
    assert np.array_equal(P["SA(1.0s)"].median, P.median[..., TABLE.index_of("SA(1s)")])
    several = P[["PGV", "SA(1s)"]]
    assert several.median.shape == (2, 2)
    assert np.array_equal(several.sigma[..., 1], P.sigma[..., TABLE.index_of(1.0)])
    # A prediction stays a tuple of its five arrays.
    assert P[0] is P.median and P[-1] is P.sigma and len(P) == 5
    median, *_ = P
    assert median is P.median
    assert P.labels == tuple(TABLE.labels)
    assert np.array_equal(pga.exceedance_probability(0.1), P.exceedance_probability(0.1)[..., 0])
    with pytest.raises(ValueError, match="no labels"):
        pga["PGA"]
    with pytest.raises(ValueError, match="the table has no measure 'SA'"):
        P["SA"]


def test_a_prediction_keeps_its_labels_through_pickle():
    import pickle
    again = pickle.loads(pickle.dumps(P))
    assert again.labels == P.labels
    assert np.array_equal(again["PGV"].median, P["PGV"].median)


def test_bools_and_paths_take_what_callers_write(tmp_path):
    for flag in (True, np.bool_(True), 1):
        gmimp.predict(TABLE, allow_outside_range=flag, **with_scenario(rrup=250.0))
    for path in (str(TABLE_PATH), TABLE_PATH, bytes(TABLE_PATH), pathlib.PurePath(TABLE_PATH)):
        assert gmimp.load_table(path).labels == TABLE.labels
    assert len(gmimp.distance_grid(rrup_min=1, rrup_max=np.float32(100), n=np.int64(3))) == 3
