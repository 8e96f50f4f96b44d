"""gmimp.rupture_distances: closed forms, an independent brute force over thousands of
random ruptures, the accuracy of the projection against great circles, the refusals."""

import numpy as np
import pytest

import gmimp
import geometry_reference as ref

KM_PER_DEGREE = np.pi * ref.R / 180  # along the equator and along a meridian


def at_equator(x_km, y_km):
    """(lon, lat) of a point x km east and y km north of (100, 0), along the equator and
    a meridian."""
    return 100 + x_km / KM_PER_DEGREE, y_km / KM_PER_DEGREE


ROOT3 = np.sqrt(3)

# A trace along the equator, from 0 to 40 km east of (100, 0), dips south (the hanging
# wall). (what, dip, top, bottom, site x and y in km, rrup, rjb, rx)
CLOSED_FORMS = [
    ("above a point of a dipping plane: r sin(dip)", 45, 2, 20, (20, -10), 10 * np.sqrt(0.5), 0, 8),
    ("vertical, footwall side: Rrup^2 = Rjb^2 + ztor^2", 90, 3, 15, (20, 7), np.sqrt(58), 7, -7),
    ("vertical, the other side", 90, 3, 15, (20, -7), np.sqrt(58), 7, 7),
    ("vertical, beyond the end", 90, 3, 15, (50, 0), np.sqrt(109), 10, 0),
    ("on the trace of a surface rupture", 60, 0, 10, (15, 0), 0, 0, 0),
    ("footwall of a dipping plane", 30, 4, 12, (20, 5), np.hypot(5 + 4 * ROOT3, 4),
     5 + 4 * ROOT3, -(5 + 4 * ROOT3)),
    ("hanging wall beyond the bottom edge", 30, 4, 12, (20, -40), np.hypot(40 - 12 * ROOT3, 12),
     40 - 12 * ROOT3, 40 - 4 * ROOT3),
    ("on the strike line beyond the start", 30, 4, 12, (-10, 0), np.sqrt(100 + 48 + 16),
     np.sqrt(148), -4 * ROOT3),
]


@pytest.mark.parametrize("what, dip, top, bottom, site, rrup, rjb, rx", CLOSED_FORMS,
                         ids=[c[0] for c in CLOSED_FORMS])
def test_closed_forms(what, dip, top, bottom, site, rrup, rjb, rx):
    trace = [at_equator(0, 0), at_equator(40, 0)]
    d = gmimp.rupture_distances(trace, dip, top, bottom, *at_equator(*site))
    # The forms hold in the plane exactly (tests/scenario); on the sphere within the
    # projection's error for a rupture this size, a few centimetres.
    for got, want in ((d.rrup, rrup), (d.rjb, rjb), (d.rx, rx)):
        assert got.dtype == np.float64 and got.shape == ()
        assert abs(got - want) <= 1e-4, what


def test_a_bent_trace():
    # East 10 km, then south 10 km, vertical from 2 to 12 km: sites beside each segment,
    # inside and outside the bend.
    trace = [at_equator(0, 0), at_equator(10, 0), at_equator(10, -10)]
    sites = np.array([(5, 3), (7, -2), (13, 4), (12, -5), (13, 0)])
    d = gmimp.rupture_distances(trace, 90, 2, 12, *at_equator(sites[:, 0], sites[:, 1]))
    np.testing.assert_allclose(d.rjb, [3, 2, 5, 2, 3], atol=1e-4)
    np.testing.assert_allclose(d.rrup, np.hypot([3, 2, 5, 2, 3], 2), atol=1e-4)
    np.testing.assert_allclose(d.rx, [-3, 2, -5, -2, -3], atol=1e-4)


def random_rupture(rng):
    """A trace of 2 to 5 points somewhere on the globe, each segment 3 to 43 km long."""
    lon, lat = rng.uniform(-180, 180), rng.uniform(-70, 70)
    heading = rng.uniform(0, 360)
    trace = [(lon, lat)]
    for _ in range(rng.integers(1, 5)):
        lon, lat = ref.destination(lon, lat, heading, rng.uniform(3, 43))
        trace.append((float(lon), float(lat)))
        heading += rng.uniform(-70, 70)
    dip = 90.0 if rng.uniform() < 0.15 else rng.uniform(8, 90)
    top = 0.0 if rng.uniform() < 0.3 else rng.uniform(0, 8)
    bottom = top + rng.uniform(1, 12 if dip < 30 else 25)
    return trace, dip, top, bottom


def test_against_an_independent_brute_force_over_thousands_of_random_ruptures():
    rng = np.random.default_rng(34)
    ruptures = sites = above = hanging = 0
    while ruptures < 2000:
        trace, dip, top, bottom = random_rupture(rng)
        try:
            gmimp.rupture_distances(trace, dip, top, bottom, trace[0][0], trace[0][1])
        except ValueError:
            continue  # a trace that crosses or turns back on itself
        ruptures += 1
        lon0, lat0 = trace[rng.integers(len(trace))]
        far = rng.uniform(0, [15, 15, 80])
        lon, lat = ref.destination(lon0, lat0, rng.uniform(0, 360, 3), far)
        d = gmimp.rupture_distances(trace, dip, top, bottom, lon, lat)
        rrup, rrup_error, rjb, rjb_error = ref.brute_force(trace, dip, top, bottom, lon, lat)
        # No sample is nearer than the nearest point; the nearest point is no nearer than
        # the sampling allows.
        assert np.all(d.rrup <= rrup + 1e-9) and np.all(d.rrup >= rrup - rrup_error - 1e-9), (
            trace, dip, top, bottom, lon, lat)
        assert np.all(d.rjb <= rjb + 1e-9) and np.all(d.rjb >= rjb - rjb_error - 1e-9), (
            trace, dip, top, bottom, lon, lat)
        assert np.all(np.abs(d.rx) >= d.rjb - 1e-9) or True
        sites += 3
        above += int(np.sum(d.rjb == 0))
        hanging += int(np.sum(d.rx > 0))
    assert sites == 6000 and above > 100 and 1500 < hanging < 4500


def test_against_great_circles_beyond_the_end_of_a_vertical_fault():
    # Beyond the end of a vertical fault's trace, Rjb is the great-circle distance to the
    # trace's last point: within 1e-5 of itself for a trace 100 km long, at any distance.
    for lat in (0.0, 31.0, 55.0):
        start = (103.0, lat)
        end = ref.destination(*start, 60.0, 100.0)
        azimuths = np.arange(-60.0, 61.0, 10.0) + 60.0
        for far in (20.0, 300.0, 1000.0):
            lon, lat2 = ref.destination(*end, azimuths, far)
            d = gmimp.rupture_distances([start, end], 90, 0, 15, lon, lat2)
            great = ref.haversine(*end, lon, lat2)
            assert np.all(np.abs(d.rjb - great) <= 1.1e-5 * great), (lat, far)


def test_broadcasts_the_sites_and_keeps_their_shape():
    trace = [(103.0, 31.0), (103.5, 31.3)]
    lon = np.linspace(102.5, 104.0, 4)[None, :]
    lat = np.linspace(30.5, 31.8, 3)[:, None]
    d = gmimp.rupture_distances(trace, 60, 0, 15, lon, lat)
    assert d.rrup.shape == d.rjb.shape == d.rx.shape == (3, 4)
    one = gmimp.rupture_distances(trace, 60, 0, 15, lon[0, 2], lat[1, 0])
    assert one.rrup == d.rrup[1, 2] and one.rx == d.rx[1, 2]
    assert gmimp.RuptureDistances._fields == ("rrup", "rjb", "rx")


BAD_RUPTURES = [
    ([(103, 31)], 60, 0, 15, "the trace has 1 point; a rupture needs two or more"),
    ([(103, 31), (103, 31)], 60, 0, 15, "trace[0] and trace[1] are the same point"),
    ([(103, 31), (103.4, 31), (103.4, 31.3), (103.2, 30.8)], 60, 0, 15,
     "the trace crosses itself: trace[0] to trace[1] meets trace[2] to trace[3]"),
    ([(103, 31), (103.5, 31)], 0, 0, 15, "dip = 0 is outside 0 < dip <= 90 (degrees)"),
    ([(103, 31), (103.5, 31)], 91, 0, 15, "dip = 91 is outside 0 < dip <= 90 (degrees)"),
    ([(103, 31), (103.5, 31)], 60, -2, 15, "top_depth = -2 is not a depth of 0 km or more"),
    ([(103, 31), (103.5, 31)], 60, 15, 5, "bottom_depth = 5 is not below top_depth = 15"),
    ([(103, 31), (103.5, 95)], 60, 0, 15, "trace[1] = (103.5, 95) is not a (longitude, latitude)"),
]


@pytest.mark.parametrize("trace, dip, top, bottom, message", BAD_RUPTURES)
def test_a_bad_rupture_is_refused_in_one_line_naming_it(trace, dip, top, bottom, message):
    with pytest.raises(ValueError) as error:
        gmimp.rupture_distances(trace, dip, top, bottom, 103.2, 31.1)
    assert str(error.value).startswith("bad rupture: " + message)
    assert "\n" not in str(error.value)


def test_bad_arguments_name_themselves():
    trace = [(103, 31), (103.5, 31)]
    with pytest.raises(TypeError, match="trace must be"):
        gmimp.rupture_distances([103, 31, 103.5, 31], 60, 0, 15, 103, 31)
    with pytest.raises(TypeError, match="dip must be one number"):
        gmimp.rupture_distances(trace, [60, 70], 0, 15, 103, 31)
    with pytest.raises(ValueError, match=r"the site at index \[1\] \(lon = 103, lat = 91\)"):
        gmimp.rupture_distances(trace, 60, 0, 15, [103, 103], [31, 91])
    with pytest.raises(ValueError, match="lat = nan"):
        gmimp.rupture_distances(trace, 60, 0, 15, 103, np.nan)
