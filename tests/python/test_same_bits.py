"""predict and distance_grid against the console program: for every data line and
measure of its result files, the E15.7 text of predict's binary32 value is the text the
program wrote, and distance_grid's distances are the file's distances."""

import pathlib

import numpy as np
import pytest

import gmimp
import support

# The reference editor itself, on values whose E15.7 text is known (the rounding of the
# exact binary value to 7 digits, ties to even).
@pytest.mark.parametrize("value, field", [
    (1234.5, "  0.1234500E+04"),
    (-2.5, " -0.2500000E+01"),
    (0.0, "  0.0000000E+00"),
    (np.float32(0.1), "  0.1000000E+00"),
    (np.float32(0.000123456), "  0.1234560E-03"),
    (12345675.0, "  0.1234568E+08"),
    (12345665.0, "  0.1234566E+08"),
    (np.float32(9.9999999), "  0.1000000E+02"),
    (np.float32(1e-45), "  0.1401298E-44"),
    (np.inf, "       Infinity"),
    (np.nan, "            NaN"),
])
def test_reference_editor(value, field):
    assert support.e15_7(value) == field


def expected_fields(prediction):
    values = np.concatenate([prediction.median, prediction.median_minus_sigma,
                             prediction.median_plus_sigma], axis=-1)
    return [[support.e15_7(v) for v in row] for row in values]


def check_grid_file(path, table, mw, event_type, fault_type, site_class, grid):
    lines = support.result_lines(path)[1:]
    assert len(lines) == len(grid)
    assert [line[:15] for line in lines] == [support.e15_7(r) for r in grid]
    prediction = gmimp.predict(table, mw, grid, site_class, fault_type, event_type)
    written = [support.value_fields(line, 15) for line in lines]
    expected = expected_fields(prediction)
    mismatches = [(j, k) for j in range(len(lines)) for k in range(69)
                  if written[j][k] != expected[j][k]]
    assert not mismatches, f"{path.name}: first differences at (line, field) {mismatches[:5]}"


def check_sites_file(path, table, sites):
    lines = support.result_lines(path)[1:]
    assert len(lines) == len(sites)
    mw, fault, event, site_class, rrup = (np.array(column) for column in zip(*sites))
    prediction = gmimp.predict(table, mw.astype(np.float32), rrup.astype(np.float32),
                               site_class, fault, event, allow_outside_range=True)
    written = [support.value_fields(line, 35) for line in lines]
    expected = expected_fields(prediction)
    mismatches = [(j, k) for j in range(len(lines)) for k in range(69)
                  if written[j][k] != expected[j][k]]
    assert not mismatches, f"first differences at (site, field) {mismatches[:5]}"


def random_sites(seed, n):
    """Sites over and beyond the model's range (the program checks none of them), with
    every code and the distances where the linear distance part starts."""
    rng = np.random.default_rng(seed)
    mw = rng.uniform(3.0, 9.0, n).astype(np.float32)
    rrup = rng.uniform(0.0, 300.0, n).astype(np.float32)
    special = np.array([0.0, 80.0, np.nextafter(np.float32(80), np.float32(0)),
                        np.nextafter(np.float32(80), np.float32(100)), 1e-3, 200.0, 5.5],
                       dtype=np.float32)
    rrup[:len(special)] = special
    mw[:4] = [5.5, 6.5, np.nextafter(np.float32(5.5), np.float32(0)), 7.8]
    return [(mw[j], rng.choice(support.FAULT_TYPES), rng.choice(support.EVENT_TYPES),
             rng.choice(support.SITE_CLASSES), rrup[j]) for j in range(n)]


def table_with_tiny_medians():
    """The example table with c1 of the first two measures so low that their medians
    fall below the smallest normal binary32 number, where flush-to-zero decides."""
    lines = (support.DEMO / "input" / support.TABLE_NAME).read_text().splitlines()
    k = next(j for j, line in enumerate(lines) if line.startswith("c1"))
    fields = lines[k].split()
    fields[1:3] = ["-95.5", "-101.0"]
    lines[k] = " ".join(fields)
    return "\n".join(lines) + "\n"


# Scenarios: magnitude, event type, fault type, the three grid site classes, the grid,
# and the specific sites.
CASES = {
    "hinge 5.5, thrust": (5.5, "A", "TF", ["I", "II", "III"], 0.1, 200.0, 3000, None),
    "hinge 6.5, normal strike-slip": (6.5, "M", "NS", ["III", "I", "II"], 200.0, 0.5, 400, None),
    "smallest, normal": (4.0, "A", "NF", ["II", "II", "I"], 1.0, 1.0, 5, None),
    "largest, unknown fault": (7.8, "M", "U", ["I", "III", "II"], 0.01, 150.0, 5000, None),
    "any magnitude, thrust strike-slip": (np.float32(6.1234567), "M", "TS", ["I", "II", "III"],
                                          3.0, 90.0, 1000, random_sites(7, 3000)),
    "strike-slip with sites": (7.0, "A", "SS", ["III", "II", "I"], 80.0, 80.5, 2,
                               random_sites(11, 500)),
}


@pytest.mark.parametrize("name", CASES)
def test_generated_scenarios(tmp_path, name):
    mw, event_type, fault_type, site_classes, rrup_min, rrup_max, n, sites = CASES[name]
    (tmp_path / "input").mkdir()
    (tmp_path / "input" / support.TABLE_NAME).write_bytes(
        (support.DEMO / "input" / support.TABLE_NAME).read_bytes())
    (tmp_path / "input" / "Variables.ctl").write_text(support.control_text(
        mw, event_type, fault_type, site_classes, rrup_min, rrup_max, n, sites))
    run = support.run_gmimp(tmp_path)
    assert run.returncode == 0, run.stdout + run.stderr
    table = gmimp.load_table(tmp_path / "input" / support.TABLE_NAME)
    grid = gmimp.distance_grid(rrup_min, rrup_max, n)
    for site_class in site_classes:
        [path] = (tmp_path / "output").glob(f"GMIMPs_*-{event_type}-{fault_type}-{site_class}.dat")
        check_grid_file(path, table, np.float32(mw), event_type, fault_type, site_class, grid)
    if sites is not None:
        check_sites_file(tmp_path / "output" / "GMIMPs_specific_sites_siteclass.dat", table, sites)


def test_example(tmp_path):
    work = support.demo_copy(tmp_path)
    run = support.run_gmimp(work)
    assert run.returncode == 0, run.stdout + run.stderr
    table = gmimp.load_table(work / "input" / support.TABLE_NAME)
    grid = gmimp.distance_grid(1.0, 200.0, 60)
    for site_class in support.SITE_CLASSES:
        check_grid_file(work / "output" / f"GMIMPs_7.0-M-SS-{site_class}.dat", table,
                        np.float32(7.0), "M", "SS", site_class, grid)
    sites = [(7.0, "SS", "M", "II", 12.0), (7.0, "SS", "M", "III", 12.0),
             (6.5, "TF", "M", "I", 35.5), (6.0, "NF", "A", "II", 60.0),
             (5.5, "U", "M", "II", 8.0), (7.5, "TS", "M", "III", 150.0)]
    check_sites_file(work / "output" / "GMIMPs_specific_sites_siteclass.dat", table, sites)


def test_medians_below_the_normal_range_are_flushed_as_the_program_flushes_them(tmp_path):
    (tmp_path / "input").mkdir()
    (tmp_path / "input" / support.TABLE_NAME).write_text(table_with_tiny_medians())
    (tmp_path / "input" / "Variables.ctl").write_text(
        support.control_text(7.5, "M", "TF", ["I", "II", "III"], 1.0, 200.0, 300))
    assert support.run_gmimp(tmp_path).returncode == 0
    table = gmimp.load_table(tmp_path / "input" / support.TABLE_NAME)
    grid = gmimp.distance_grid(1.0, 200.0, 300)
    for site_class in support.SITE_CLASSES:
        check_grid_file(tmp_path / "output" / f"GMIMPs_7.5-M-TF-{site_class}.dat", table,
                        np.float32(7.5), "M", "TF", site_class, grid)
    # The case matters: without flush-to-zero some of these medians would not be zero.
    prediction = gmimp.predict(table, 7.5, grid, "I", "TF", "M")
    with np.errstate(under="ignore"):
        unflushed = np.exp(prediction.ln_median[:, :2])
    flushed = prediction.median[:, :2]
    assert np.any((flushed == 0) & (unflushed > 0))
    assert np.all(flushed[flushed != 0] >= np.finfo(np.float32).tiny)
