"""gmimp.predict and gmimp.distance_grid: broadcasting, code matching, the range of
application, errors, and the caller's floating-point environment."""

import threading
import time

import numpy as np
import pytest

import gmimp
import support


@pytest.fixture(scope="module")
def table():
    return gmimp.load_table(support.DEMO / "input" / support.TABLE_NAME)


def bits(array):
    return np.asarray(array, dtype=np.float32).view(np.uint32)


def one(table, mw, rrup, site_class="II", fault_type="SS", event_type="M", **options):
    return gmimp.predict(table, mw, rrup, site_class, fault_type, event_type, **options)


FIELDS = ["median", "median_minus_sigma", "median_plus_sigma", "ln_median", "sigma"]


def test_scalar_prediction_is_23_float32_values_in_order(table):
    p = one(table, 7.0, 10.0)
    assert p._fields == tuple(FIELDS)
    for field in FIELDS:
        values = getattr(p, field)
        assert values.shape == (23,) and values.dtype == np.float32
    assert np.all(p.median_minus_sigma <= p.median) and np.all(p.median <= p.median_plus_sigma)


# (mw, rrup, site_class, fault_type, event_type) shapes and the broadcast shape.
SHAPES = [
    ((), (4,), (), (), (), (4,)),
    ((3, 1), (4,), (), (), (), (3, 4)),
    ((), (), (3,), (2, 1), (), (2, 3)),
    ((2, 1, 1), (1, 5), (5,), (), (2, 1, 1), (2, 1, 5)),
    ((0,), (), (), (), (), (0,)),
]


@pytest.mark.parametrize("shapes", SHAPES)
def test_arguments_broadcast_and_each_element_is_its_scalar_prediction(table, shapes):
    rng = np.random.default_rng(len(shapes[0]))
    mw = rng.uniform(4.0, 7.8, shapes[0]).astype(np.float32)
    rrup = rng.uniform(0.5, 200.0, shapes[1]).astype(np.float32)
    site = rng.choice(support.SITE_CLASSES, shapes[2])
    fault = rng.choice(support.FAULT_TYPES, shapes[3])
    event = rng.choice(support.EVENT_TYPES, shapes[4])
    p = gmimp.predict(table, mw, rrup, site, fault, event)
    assert p.median.shape == shapes[5] + (23,)
    b = np.broadcast_arrays(mw, rrup, site, fault, event)
    for index in np.ndindex(*shapes[5]):
        q = gmimp.predict(table, *(a[index] for a in b))
        for field in FIELDS:
            assert np.array_equal(bits(getattr(p, field)[index]), bits(getattr(q, field)))


def test_many_scenarios_in_any_order_give_each_scenario_its_own_values(table):
    # More scenarios than the loop keeps prepared, repeated and shuffled.
    rng = np.random.default_rng(3)
    mw = np.repeat(np.linspace(4.0, 7.8, 700, dtype=np.float32), 3)
    site = np.tile(support.SITE_CLASSES, 700)
    order = rng.permutation(mw.size)
    rrup = rng.uniform(1.0, 200.0, mw.size).astype(np.float32)
    p = gmimp.predict(table, mw[order], rrup, site[order], "NF", "A")
    for j in range(0, mw.size, 37):
        q = gmimp.predict(table, mw[order][j], rrup[j], site[order][j], "NF", "A")
        assert np.array_equal(bits(p.median[j]), bits(q.median))
        assert np.array_equal(bits(p.ln_median[j]), bits(q.ln_median))


# Codes that select the same line as the plain code, and codes that select none.
@pytest.mark.parametrize("argument, code, same_as", [
    ("site_class", "II" + " " * 48, "II"),
    ("site_class", "II" + " " * 48 + "x", "II"),  # cut to 50 bytes, as the reader cuts
    ("site_class", b"III", "III"),
    ("site_class", np.array(["I"], dtype="S5"), np.array(["I"])),
    ("site_class", ["II", "I"], np.array(["II", "I"])),
    ("site_class", np.array(["I", b"III"], dtype=object), np.array(["I", "III"])),
    ("fault_type", "U", "U"),
    ("event_type", np.str_("A"), "A"),
])
def test_codes_match_as_the_program_matches_them(table, argument, code, same_as):
    got = gmimp.predict(table, 6.0, 20.0, **{**dict(site_class="II", fault_type="SS",
                                                   event_type="M"), argument: code})
    want = gmimp.predict(table, 6.0, 20.0, **{**dict(site_class="II", fault_type="SS",
                                                    event_type="M"), argument: same_as})
    assert np.array_equal(bits(got.median), bits(want.median))


@pytest.mark.parametrize("argument, code, message", [
    ("site_class", "IV", "Site Class Error"),
    ("site_class", " II", "Site Class Error"),  # nothing is trimmed from the front
    ("site_class", "II\t", "Site Class Error"),
    ("site_class", "II" + " " * 47 + "x", "Site Class Error"),  # x is the 50th byte
    ("site_class", "II" + " " * 47 + "\u00e9", "Site Class Error"),  # its first byte is
    ("site_class", "", "Site Class Error"),
    ("fault_type", "u", "Type of fault Error"),
    ("fault_type", "SS\x00", "Type of fault Error"),
    ("event_type", "MA", "M or A Error"),
    ("event_type", "\u041c", "M or A Error"),  # a Cyrillic letter that looks like M
])
def test_an_unknown_code_is_refused_naming_argument_and_code(table, argument, code, message):
    codes = dict(site_class="II", fault_type="SS", event_type="M")
    codes[argument] = ["I" if argument == "site_class" else codes[argument], code]
    with pytest.raises(ValueError) as raised:
        gmimp.predict(table, 6.0, 20.0, **codes)
    text = str(raised.value)
    assert text.startswith(message + ": ")
    assert f"{argument}[1] = {code!r}" in text


def test_codes_are_checked_in_the_programs_order(table):
    with pytest.raises(ValueError, match="^Type of fault Error"):
        gmimp.predict(table, 6.0, 20.0, "IV", "XX", "Q")
    with pytest.raises(ValueError, match="^Site Class Error"):
        gmimp.predict(table, 6.0, 20.0, "IV", "SS", "Q")


@pytest.mark.parametrize("mw, rrup, message", [
    (3.9, 10.0, "ERROR AND WARNING: Mw BEYOND APPLICABLE RANGE: mw = 3.9 "),
    (np.nextafter(np.float32(7.8), np.float32(8)), 10.0, "ERROR AND WARNING: Mw BEYOND"),
    ([7.0, np.nan], 10.0, "ERROR AND WARNING: Mw BEYOND APPLICABLE RANGE: mw[1] = nan "),
    (7.0, 200.0001, "ERROR AND WARNING: Rrup_max BEYOND APPLICABLE RANGE: rrup = 200.0001 "),
    (7.0, [5.0, 0.0], "ERROR AND WARNING: Rrup_min BEYOND APPLICABLE RANGE: rrup[1] = 0.0 "),
    (7.0, -1.0, "ERROR AND WARNING: Rrup_min BEYOND APPLICABLE RANGE"),
    (7.0, np.nan, "ERROR AND WARNING: Rrup_min BEYOND APPLICABLE RANGE"),
])
def test_values_outside_the_range_of_application_are_refused_unless_allowed(
        table, mw, rrup, message):
    with pytest.raises(ValueError) as raised:
        one(table, mw, rrup)
    assert str(raised.value).startswith(message)
    p = one(table, mw, rrup, allow_outside_range=True)
    assert p.median.shape == np.broadcast_shapes(np.shape(mw), np.shape(rrup)) + (23,)


@pytest.mark.parametrize("mw, rrup", [(4.0, 10.0), (7.8, 10.0), (7.0, 200.0), (7.0, 1e-30)])
def test_the_ends_of_the_range_are_inside_it(table, mw, rrup):
    assert np.all(np.isfinite(one(table, mw, rrup).median))


def test_binary32_rounding_decides_the_range(table):
    # The binary32 nearest to 7.8 is above 7.8: a comparison in double would refuse it.
    assert np.float64(np.float32(7.8)) > 7.8
    one(table, 7.8, 10.0)


@pytest.mark.parametrize("arguments, error", [
    (dict(mw="7.0"), TypeError),
    (dict(rrup=[1j]), TypeError),
    (dict(site_class=2), TypeError),
    (dict(fault_type=np.array(["SS", 3], dtype=object)), TypeError),
    (dict(mw=[6.0, 7.0], rrup=[1.0, 2.0, 3.0]), ValueError),  # shapes that do not broadcast
])
def test_arguments_of_the_wrong_kind_are_refused(table, arguments, error):
    values = dict(mw=7.0, rrup=10.0, site_class="II", fault_type="SS", event_type="M")
    values.update(arguments)
    with pytest.raises(error):
        gmimp.predict(table, **values)


def test_the_callers_floating_point_environment_is_kept(table):
    tiny = np.float32(np.finfo(np.float32).tiny)
    one(table, 7.0, 10.0)
    gmimp.distance_grid(1.0, 200.0, 10)
    with np.errstate(under="ignore"):
        assert tiny * np.float32(0.5) == np.float32(2.0**-127)  # still subnormal, not flushed


def test_threads_predict_at_once_and_alike(table):
    rng = np.random.default_rng(5)
    rrup = rng.uniform(1.0, 200.0, 200_000).astype(np.float32)
    mws = [5.0, 6.0, 7.0, 7.5]
    serial = [one(table, mw, rrup).median for mw in mws]
    results = [None] * len(mws)

    def work(k):
        results[k] = one(table, mws[k], rrup).median

    threads = [threading.Thread(target=work, args=(k,)) for k in range(len(mws))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for got, want in zip(results, serial):
        assert np.array_equal(bits(got), bits(want))


def test_the_interpreter_lock_is_free_while_the_loop_runs(table):
    rrup = np.random.default_rng(6).uniform(1.0, 200.0, 1_500_000).astype(np.float32)
    call = {}

    def work():
        start = time.perf_counter()
        one(table, 7.0, rrup)
        call["seconds"] = time.perf_counter() - start

    worker = threading.Thread(target=work)
    ticks = [time.perf_counter()]
    worker.start()
    while worker.is_alive():
        ticks.append(time.perf_counter())  # runs only while the worker does not hold the lock
    worker.join()
    # Were the lock held through the loop, this thread would stand still as long as it runs.
    assert max(np.diff(ticks)) < 0.5 * call["seconds"]


def test_distance_grid_of_known_distances():
    assert np.array_equal(gmimp.distance_grid(1.0, 100.0, 3), np.float32([1.0, 10.0, 100.0]))
    assert np.array_equal(gmimp.distance_grid(100.0, 1.0, 3), np.float32([100.0, 10.0, 1.0]))
    assert np.array_equal(gmimp.distance_grid(5.0, 5.0, 4), np.full(4, 5.0, np.float32))
    assert gmimp.distance_grid(1.0, 200.0, 10).dtype == np.float32


@pytest.mark.parametrize("rrup_min, rrup_max, n, message", [
    (1.0, 200.5, 10, "ERROR AND WARNING: Rrup_max BEYOND APPLICABLE RANGE"),
    (1.0, 0.0, 10, "ERROR AND WARNING: Rrup_max BEYOND APPLICABLE RANGE"),
    (1.0, np.nan, 10, "ERROR AND WARNING: Rrup_max BEYOND APPLICABLE RANGE"),
    (0.0, 100.0, 10, "ERROR AND WARNING: Rrup_min BEYOND APPLICABLE RANGE"),
    (-1.0, 100.0, 10, "ERROR AND WARNING: Rrup_min BEYOND APPLICABLE RANGE"),
    (1.0, 100.0, 1, "ERROR AND WARNING: No.dis1 BEYOND APPLICABLE RANGE"),
    (1.0, 100.0, -5, "ERROR AND WARNING: No.dis1 BEYOND APPLICABLE RANGE"),
    # Beyond the int32 a control file holds: neither cut to its low bits nor allocated.
    (1.0, 100.0, -2 ** 32 + 5, "ERROR AND WARNING: No.dis1 BEYOND APPLICABLE RANGE"),
    (1.0, 100.0, 2 ** 31, "ERROR AND WARNING: No.dis1 BEYOND APPLICABLE RANGE"),
    (1.0, 100.0, 2 ** 70, "ERROR AND WARNING: No.dis1 BEYOND APPLICABLE RANGE"),
])
def test_distance_grid_is_refused_as_the_program_refuses_it(rrup_min, rrup_max, n, message):
    with pytest.raises(ValueError, match="^" + message):
        gmimp.distance_grid(rrup_min, rrup_max, n)
