"""gmimp.scenario_map: its values are predict's at the computed distances, bit for bit;
its grid, its refusals and its SVG figure."""

import xml.etree.ElementTree as ElementTree

import numpy as np
import pytest

import gmimp
import support

TRACE = [(103.0, 31.0), (103.4, 31.35), (103.9, 31.6)]
RUPTURE = (TRACE, 40.0, 1.0, 18.0)


@pytest.fixture(scope="module")
def table():
    return gmimp.load_table(support.DEMO / "input" / support.TABLE_NAME)


def bits(array):
    return np.asarray(array, dtype=np.float32).view(np.uint32)


def one_map(table, **options):
    scenario = dict(mw=7.2, fault_type="TF", event_type="M", site_class="II", measure="PGA",
                    shape=(60, 80))
    scenario.update(options)
    return gmimp.scenario_map(table, *RUPTURE, **scenario)


@pytest.mark.parametrize("options, quantity", [
    ({}, lambda p: p.median),
    ({"eps": 1.3}, lambda p: p.at_epsilon(1.3)),
    ({"eps": -1}, lambda p: p.median_minus_sigma),
    ({"q": 0.9}, lambda p: p.quantile(0.9)),
    ({"measure": "PGV", "site_class": "III", "fault_type": "SS", "event_type": "A"},
     lambda p: p.median),
    ({"measure": 22, "mw": 5.5, "margin_km": 250}, lambda p: p.median),
])
def test_values_are_predict_at_the_computed_distances_bit_for_bit(table, options, quantity):
    m = one_map(table, **options)
    scenario = dict(mw=7.2, fault_type="TF", event_type="M", site_class="II", measure="PGA")
    scenario.update(options)
    measure = scenario["measure"]
    index = measure if isinstance(measure, int) else table.labels.index(measure)
    inside = (m.rrup > 0) & (np.float32(m.rrup) <= 200)
    p = gmimp.predict(table, scenario["mw"], m.rrup[inside], scenario["site_class"],
                      scenario["fault_type"], scenario["event_type"])
    assert m.value.dtype == np.float32 and m.value.shape == (60, 80)
    assert np.array_equal(bits(m.value[inside]), bits(quantity(p)[..., index]))
    assert np.all(np.isnan(m.value[~inside]))
    assert m.label == table.labels[index]


def test_the_distances_are_rupture_distances_at_the_grid_points(table):
    m = one_map(table)
    d = gmimp.rupture_distances(*RUPTURE, *np.meshgrid(m.lon, m.lat))
    for field in ("rrup", "rjb", "rx"):
        assert np.array_equal(getattr(m, field), getattr(d, field))
    assert m.lon.shape == (80,) and m.lat.shape == (60,)
    assert np.all(np.diff(m.lon) > 0) and np.all(np.diff(m.lat) > 0)


def test_the_grid_reaches_the_margin_beyond_the_rupture(table):
    m = one_map(table, margin_km=30)
    border = np.concatenate([m.rjb[0], m.rjb[-1], m.rjb[:, 0], m.rjb[:, -1]])
    assert border.min() >= 30 - 1e-6
    assert border.min() <= 32
    # The trace and the outline are within the map.
    for points in (m.trace, m.outline):
        assert np.all((points[:, 0] > m.lon[0]) & (points[:, 0] < m.lon[-1]))
        assert np.all((points[:, 1] > m.lat[0]) & (points[:, 1] < m.lat[-1]))
    np.testing.assert_allclose(m.trace, TRACE, atol=1e-12)


def test_axes_given_and_distances_beyond_the_range(table):
    lon = np.linspace(100.0, 107.0, 50)
    lat = np.linspace(29.0, 33.5, 40)
    m = one_map(table, lon=lon, lat=lat)
    assert np.array_equal(m.lon, lon) and np.array_equal(m.lat, lat)
    beyond = np.float32(m.rrup) > 200
    assert beyond.any() and np.all(np.isnan(m.value[beyond]))
    everywhere = one_map(table, lon=lon, lat=lat, allow_outside_range=True)
    p = gmimp.predict(table, 7.2, everywhere.rrup, "II", "TF", "M", allow_outside_range=True)
    assert np.array_equal(bits(everywhere.value), bits(p.median[..., 0]))


@pytest.mark.parametrize("options, error, message", [
    ({"mw": 8.0}, ValueError, "ERROR AND WARNING: Mw BEYOND APPLICABLE RANGE: mw = 8"),
    ({"fault_type": "XX"}, ValueError, "Type of fault Error"),
    ({"site_class": "IV"}, ValueError, "Site Class Error"),
    ({"measure": "PGD"}, ValueError, "measure = 'PGD' is none of the table's labels"),
    ({"measure": 23}, ValueError, r"measure = 23 is not an index of the table's 23 measures"),
    ({"q": 1.5}, ValueError, "q = 1.5 is not a probability"),
    ({"q": 0.5, "eps": 1}, TypeError, "give eps or q, not both"),
    ({"margin_km": -1}, ValueError, "margin_km = -1 is outside 0 to 2000 km"),
    ({"shape": (1, 100)}, ValueError, r"shape = \(n_lat, n_lon\)"),
    ({"lon": [103, 104]}, TypeError, "give both lon and lat"),
    ({"lon": [104, 103], "lat": [31, 32]}, ValueError, "lon must be one axis of two or more"),
    ({"mw": [7, 7.5]}, TypeError, "mw must be one number"),
])
def test_refusals_name_the_value(table, options, error, message):
    with pytest.raises(error, match=message):
        one_map(table, **options)


def test_the_svg_figure(table, tmp_path):
    m = one_map(table, shape=(120, 160))
    path = tmp_path / "map.svg"
    text = m.svg(path, unit="g", sites=[(103.2, 31.2), (104.1, 31.0)])
    assert path.read_text(encoding="utf-8") == text
    root = ElementTree.fromstring(text)
    assert root.tag.endswith("svg")
    words = "".join(root.itertext())
    assert "PGA, median, site class II" in words and "Mw 7.2, fault type TF, event type M" in words
    assert "in g" in words and "fault trace" in words and "sites" in words
    assert text.count('class="band"') >= 3
    # Without a unit the legend says whose units they are; an epsilon names its percentile.
    other = one_map(table, eps=1.0).svg()
    assert "in units of the coefficient table" in other
    assert "the 84th percentile" in other
