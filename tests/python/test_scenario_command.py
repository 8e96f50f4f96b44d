"""gmimp-scenario, the command the page runs, against the Python module: the same
distances bit for bit (its CSV holds each as the shortest decimal of its binary64) and
the same map figure byte for byte."""

import csv
import io
import subprocess

import numpy as np

import gmimp
import support

TRACE = [(103.0, 31.0), (103.4, 31.35), (103.9, 31.6)]
RUPTURE_ARGUMENTS = ["--trace", "103,31,103.4,31.35,103.9,31.6", "--dip", "40", "--top", "1",
                     "--bottom", "18"]


def scenario_command(*args, cwd):
    return subprocess.run([support.program("GMIMP_SCENARIO_EXECUTABLE", "gmimp-scenario"), *args],
                          cwd=cwd, capture_output=True, timeout=120)


def test_its_distances_are_the_modules(tmp_path):
    rng = np.random.default_rng(12)
    lon = np.concatenate([rng.uniform(101.5, 105.5, 500), [103.0, 103.4]])
    lat = np.concatenate([rng.uniform(29.8, 32.8, 500), [31.0, 31.35]])
    (tmp_path / "sites.txt").write_text(
        "".join(f"{x!r} {y!r}\n" for x, y in zip(lon, lat)), encoding="ascii")
    ran = scenario_command("distances", *RUPTURE_ARGUMENTS, "--sites", "sites.txt", cwd=tmp_path)
    assert ran.returncode == 0, ran.stderr
    rows = list(csv.DictReader(io.StringIO(ran.stdout.decode("ascii"))))
    d = gmimp.rupture_distances(TRACE, 40, 1, 18, lon, lat)
    for field, column in (("rrup", "rrup_km"), ("rjb", "rjb_km"), ("rx", "rx_km")):
        written = np.array([float(row[column]) for row in rows])
        assert np.array_equal(written, getattr(d, field)), field
    assert [np.float32(row["rrup_float32"]) for row in rows] == list(d.rrup.astype(np.float32))
    assert [float(row["lon"]) for row in rows] == list(lon)


def test_its_map_is_the_modules_figure(tmp_path):
    table_path = support.DEMO / "input" / support.TABLE_NAME
    (tmp_path / "sites.txt").write_text("103.2 31.2\n104.5 31.0\n", encoding="ascii")
    ran = scenario_command("map", *RUPTURE_ARGUMENTS, "--table", str(table_path), "--mw", "7.2",
                           "--fault", "TF", "--event", "M", "--site-class", "II", "--measure",
                           "SA(0.2s)", "--epsilon", "1.5", "--points", "150x120", "--margin", "80",
                           "--unit", "g", "--sites", "sites.txt", "--out", "map.svg", cwd=tmp_path)
    assert ran.returncode == 0, ran.stderr
    table = gmimp.load_table(table_path)
    m = gmimp.scenario_map(table, TRACE, 40, 1, 18, mw=7.2, fault_type="TF", event_type="M",
                           site_class="II", measure="SA(0.2s)", eps=1.5, shape=(120, 150),
                           margin_km=80)
    expected = m.svg(unit="g", sites=[(103.2, 31.2), (104.5, 31.0)])
    assert (tmp_path / "map.svg").read_text(encoding="utf-8") == expected


def test_its_control_file_is_the_modules(tmp_path):
    # Values whose shortest decimals are the texts given to the command, as a form has them.
    sites = {"mw": [7.0, 5.5, 6.25], "fault_type": ["SS", "U", "TF"],
             "event_type": ["M", "A", "M"], "site_class": ["II", "I", "III"],
             "rrup": [12.5, 1e-05, 0.1]}
    site_options = ["--site", "7", "SS", "M", "II", "12.5", "--site", "5.5", "U", "A", "I", "1e-05",
                    "--site", "6.25", "TF", "M", "III", "0.1"]
    grid_options = ["--mw", "6.5", "--event", "A", "--fault", "NS", "--site-classes", "III", "I",
                    "II", "--rrup-min", "0.1", "--rrup-max", "200", "--n-distances", "60"]
    for given, options in ((None, []), (sites, site_options)):
        gmimp.write_control(tmp_path / "Variables.ctl", mw=6.5, event_type="A", fault_type="NS",
                            site_classes=("III", "I", "II"), rrup_min=0.1, rrup_max=200,
                            n_distances=60, sites=given)
        ran = scenario_command("control", *grid_options, *options, cwd=tmp_path)
        assert ran.returncode == 0, ran.stderr
        assert ran.stdout == (tmp_path / "Variables.ctl").read_bytes()
