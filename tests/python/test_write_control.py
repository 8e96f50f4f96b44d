"""gmimp.write_control: the file the console program reads as intended, every number
read back to the binary32 given, the codes checked, and a run from a rupture's
distances to the program's own files."""

import numpy as np
import pytest

import gmimp
import support
from test_same_bits import check_grid_file, check_sites_file

GRID = dict(mw=6.5, event_type="M", fault_type="TF", site_classes=("I", "II", "III"),
            rrup_min=1.0, rrup_max=200.0, n_distances=30)


def test_the_layout_of_a_distance_grid_file(tmp_path):
    path = tmp_path / "Variables.ctl"
    gmimp.write_control(path, mw=7.0, event_type="A", fault_type="SS",
                        site_classes=["III", "II", "I"], rrup_min=0.5, rrup_max=150,
                        n_distances=40)
    lines = path.read_bytes().decode("ascii").split("\r\n")
    assert lines[-1] == "" and len(lines) == 18
    values = [lines[k] for k in (1, 3, 5, 7, 8, 9, 14, 16)]
    assert values == ["7", "A", "SS", "III", "II", "I", "0.5  150  40", "0"]
    assert lines[0].startswith("Mw") and lines[13] == "Rrup_min  Rrup_max  No.dis1"


def random_sites(rng, n):
    return {
        "mw": rng.uniform(3.5, 8.5, n),
        "fault_type": rng.choice(support.FAULT_TYPES, n),
        "event_type": rng.choice(support.EVENT_TYPES, n),
        "site_class": rng.choice(support.SITE_CLASSES, n),
        "rrup": np.concatenate([[1e-3, 1e-5, 80.0, 250.0], rng.uniform(0.01, 300, n - 4)]),
    }


def test_every_number_reads_back_to_the_float32_given(tmp_path):
    rng = np.random.default_rng(8)
    sites = random_sites(rng, 2000)
    path = tmp_path / "Variables.ctl"
    gmimp.write_control(path, **{**GRID, "mw": np.float32(6.1234567), "rrup_min": 0.123456789},
                        sites=sites)
    lines = path.read_bytes().decode("ascii").split("\r\n")[:-1]
    assert support.nearest_float32(lines[1]) == np.float32(6.1234567)
    assert support.nearest_float32(lines[14].split()[0]) == np.float32(0.123456789)
    assert lines[16] == "1" and lines[18] == "2000"
    records = [line.split() for line in lines[26:]]
    assert len(records) == 2000
    for k, (mw, fault, event, site_class, rrup) in enumerate(records):
        assert support.nearest_float32(mw) == np.float32(sites["mw"][k])
        assert support.nearest_float32(rrup) == np.float32(sites["rrup"][k])
        assert (fault, event, site_class) == (sites["fault_type"][k], sites["event_type"][k],
                                              sites["site_class"][k])


def run_in(tmp_path, **control):
    (tmp_path / "input").mkdir()
    (tmp_path / "input" / support.TABLE_NAME).write_bytes(
        (support.DEMO / "input" / support.TABLE_NAME).read_bytes())
    gmimp.write_control(tmp_path / "input" / "Variables.ctl", **control)
    run = support.run_gmimp(tmp_path)
    assert run.returncode == 0, run.stdout + run.stderr
    assert b"MISSION DONE!" in run.stdout
    return gmimp.load_table(tmp_path / "input" / support.TABLE_NAME)


def test_the_program_runs_it_and_computes_what_predict_computes(tmp_path):
    rng = np.random.default_rng(9)
    sites = random_sites(rng, 300)
    table = run_in(tmp_path, **GRID, sites=sites)
    grid = gmimp.distance_grid(1.0, 200.0, 30)
    for site_class in GRID["site_classes"]:
        [path] = (tmp_path / "output").glob(f"GMIMPs_*-M-TF-{site_class}.dat")
        check_grid_file(path, table, np.float32(6.5), "M", "TF", site_class, grid)
    rows = list(zip(*(sites[c] for c in ("mw", "fault_type", "event_type", "site_class", "rrup"))))
    check_sites_file(tmp_path / "output" / "GMIMPs_specific_sites_siteclass.dat", table, rows)


def test_from_a_rupture_to_the_console_program(tmp_path):
    trace = [(103.0, 31.0), (103.4, 31.35), (103.9, 31.6)]
    lon, lat = np.meshgrid(np.linspace(102.8, 104.2, 7), np.linspace(30.8, 31.9, 5))
    d = gmimp.rupture_distances(trace, 40, 1, 18, lon, lat)
    sites = {"mw": 7.2, "fault_type": "TF", "event_type": "M", "site_class": "II",
             "rrup": d.rrup}
    table = run_in(tmp_path, **GRID, sites=sites)
    rows = [(7.2, "TF", "M", "II", r) for r in d.rrup.ravel()]
    check_sites_file(tmp_path / "output" / "GMIMPs_specific_sites_siteclass.dat", table, rows)


def test_an_empty_site_list_runs_to_the_heading_alone(tmp_path):
    empty = {"mw": [], "fault_type": [], "event_type": [], "site_class": [], "rrup": []}
    run_in(tmp_path, **GRID, sites=empty)
    lines = support.result_lines(tmp_path / "output" / "GMIMPs_specific_sites_siteclass.dat")
    assert len(lines) == 1


def test_a_data_frame_of_sites(tmp_path):
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame({"mw": [7.0, 6.0], "fault_type": ["SS", "NF"],
                              "event_type": ["M", "A"], "site_class": ["I", "III"],
                              "rrup": [12.5, 80.25], "name": ["a", "b"]})
    path = tmp_path / "Variables.ctl"
    gmimp.write_control(path, **GRID, sites=frame)
    lines = path.read_bytes().decode("ascii").split("\r\n")
    assert lines[26:28] == ["7  SS  M  I  12.5", "6  NF  A  III  80.25"]


@pytest.mark.parametrize("change, sites, message", [
    ({"mw": 8.0}, None, r"ERROR AND WARNING: Mw BEYOND APPLICABLE RANGE: mw = 8 is outside"),
    ({"rrup_max": 250.0}, None, "ERROR AND WARNING: Rrup_max BEYOND APPLICABLE RANGE"),
    ({"rrup_min": 0.0}, None, "ERROR AND WARNING: Rrup_min BEYOND APPLICABLE RANGE"),
    ({"n_distances": 1}, None, "ERROR AND WARNING: No.dis1 BEYOND APPLICABLE RANGE"),
    ({"n_distances": 2 ** 31}, None, "ERROR AND WARNING: No.dis1 BEYOND APPLICABLE RANGE"),
    ({"n_distances": 2 ** 70}, None, "ERROR AND WARNING: No.dis1 BEYOND APPLICABLE RANGE"),
    ({"fault_type": "tf"}, None, "Type of fault Error"),
    ({"event_type": "X"}, None, "M or A Error"),
    ({"site_classes": ("I", "II", "IV")}, None, r"Site Class Error: site_classes\[2\]"),
    ({}, {"mw": 7, "fault_type": ["SS", "XX"], "event_type": "M", "site_class": "I", "rrup": 5},
     r"Type of fault Error: sites\['fault_type'\]\[1\]"),
    ({}, {"mw": 7, "fault_type": "SS", "event_type": "M", "site_class": "I", "rrup": [5, np.nan]},
     "site 1: mw = 7, rrup = nan; a control file holds finite numbers only"),
    ({}, {"mw": 7, "fault_type": "SS", "event_type": "M", "site_class": "I"},
     "sites has no column 'rrup'"),
])
def test_what_the_program_would_refuse_is_refused_and_nothing_is_written(
        tmp_path, change, sites, message):
    path = tmp_path / "Variables.ctl"
    with pytest.raises(ValueError, match=message):
        gmimp.write_control(path, **{**GRID, **change}, sites=sites)
    assert not path.exists()


def test_wrong_kinds_of_argument(tmp_path):
    with pytest.raises(TypeError, match="site_classes must be three site classes"):
        gmimp.write_control(tmp_path / "a.ctl", **{**GRID, "site_classes": ("I", "II")})
    with pytest.raises(TypeError, match="mw must be one number"):
        gmimp.write_control(tmp_path / "a.ctl", **{**GRID, "mw": [6.0, 7.0]})


def test_the_example_of_docs_python_md_runs_as_written(tmp_path, monkeypatch):
    import re
    text = (support.REPOSITORY / "docs" / "python.md").read_text(encoding="utf-8")
    section = text[text.index("## From a rupture's geometry"):]
    [block] = re.findall(r"```python\n(.*?)```", section, flags=re.DOTALL)[:1]
    (tmp_path / "examples").symlink_to(support.REPOSITORY / "examples")
    monkeypatch.chdir(tmp_path)
    exec(compile(block, "docs/python.md", "exec"), {})
    assert (tmp_path / "pga_map.svg").read_text(encoding="utf-8").startswith("<?xml")
    (tmp_path / "input").mkdir()
    (tmp_path / "Variables.ctl").rename(tmp_path / "input" / "Variables.ctl")
    (tmp_path / "input" / support.TABLE_NAME).write_bytes(
        (support.DEMO / "input" / support.TABLE_NAME).read_bytes())
    run = support.run_gmimp(tmp_path)
    assert run.returncode == 0 and b"MISSION DONE!" in run.stdout
