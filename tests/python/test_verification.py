"""The verification tables of gmimp.verification_table and gmimp-plot --verification, read
as OpenQuake's checker reads them (pandas.read_csv, each required column turned into its
parameter's dtype: float64, and one byte for siteclass) and compared with predict; the
size limit; the exact magnitude through gmimp-plot; and the checker's verdict on them
with the GSIM (through the stand-in of OpenQuake's rules, openquake_standin/)."""

import os
import re
import subprocess

import numpy as np
import pandas
import pytest

import gmimp
import support

support.use_openquake_standin()
import gmimp_openquake  # noqa: E402
from openquake.hazardlib.tests.gsim.utils import BaseGSIMTestCase, MAXSIZE  # noqa: E402

LEADING = ["rup_mag", "dist_rrup", "site_siteclass", "result_type", "damping"]


@pytest.fixture(scope="module")
def table():
    return gmimp.load_table(support.DEMO / "input" / support.TABLE_NAME)


def measure_columns(table):
    return ["pga", "pgv"] + [label[3:-2] if "." in label else label[3:-2] + ".0"
                             for label in table.labels[2:]]


def read_as_openquake(path):
    """A table as the checker reads it: pandas, then float64 for distances, magnitudes and
    the measures, and OpenQuake's one-byte dtype for siteclass."""
    frame = pandas.read_csv(path)
    return {column: (np.array(frame[column].to_numpy(), "S1") if column == "site_siteclass"
                     else frame[column].to_numpy() if column == "result_type"
                     else np.array(frame[column].to_numpy(), np.float64))
            for column in frame.columns}


def bits(values):
    return np.asarray(values, np.float32).view(np.uint32)


def check(pair, table_path, percentage=0.1, allow_outside_range=None):
    """OpenQuake's check of one pair of tables, with the GSIM and the pair's arguments."""
    if allow_outside_range is None:
        allow_outside_range = pair.allow_outside_range
    class Case(BaseGSIMTestCase):
        GSIM_CLASS = gmimp_openquake.GmimpWesternChina
        BASE_DATA_PATH = os.path.dirname(pair.mean)

        def runTest(self):
            pass

    Case().check(os.path.basename(pair.mean), os.path.basename(pair.stddev),
                 max_discrep_percentage=percentage, coefficient_table=str(table_path),
                 fault_type=pair.fault_type, event_type=pair.event_type,
                 allow_outside_range=allow_outside_range)


def test_each_fault_and_event_type_has_a_pair_that_reads_back_as_predict(table, tmp_path):
    mw = np.float32([4.0, 5.49, 6.45, 7.8])[:, None, None, None]
    rrup = np.float32([0.5, 10.0, 33.3, 200.0])[None, :, None, None]
    site = np.array(support.SITE_CLASSES)[None, None, :, None]
    fault = np.array(["NS", "TF"])[None, None, None, :]
    pairs = gmimp.verification_table(table, tmp_path / "vt" / "gmimp", mw=mw, rrup=rrup,
                                     site_class=site, fault_type=fault, event_type="A")
    assert [(p.fault_type, p.event_type) for p in pairs] == [("NS", "A"), ("TF", "A")]
    assert pairs[0].mean == str(tmp_path / "vt" / "gmimp_NS_A_MEAN.csv")
    assert pairs[0].stddev == str(tmp_path / "vt" / "gmimp_NS_A_TOTAL_STDDEV.csv")
    for k, pair in enumerate(pairs):
        p = gmimp.predict(table, mw, rrup, site, fault[..., k:k + 1], "A")
        for path, result_type, values in [(pair.mean, "MEAN", p.median),
                                          (pair.stddev, "TOTAL_STDDEV", p.sigma)]:
            assert open(path).readline().rstrip("\n").split(",") == LEADING + measure_columns(table)
            read = read_as_openquake(path)
            rows = [index[:3] for index in np.ndindex(4, 4, 3, 1)]
            assert len(read["rup_mag"]) == len(rows)
            assert list(read["result_type"]) == [result_type] * len(rows)
            assert list(read["damping"]) == [5.0] * len(rows)
            for r, (i, j, s) in enumerate(rows):
                # float64 as read, then float32: the very inputs and values of predict.
                assert bits(read["rup_mag"][r]) == bits(mw[i, 0, 0, 0])
                assert bits(read["dist_rrup"][r]) == bits(rrup[0, j, 0, 0])
                assert read["site_siteclass"][r] == [b"1", b"2", b"3"][s]
                got = np.array([read[c][r] for c in measure_columns(table)])
                assert np.array_equal(bits(got), bits(values[i, j, s, 0]))


def test_a_spread_beyond_the_size_limit_is_cut_into_numbered_pairs(table, tmp_path):
    mw = np.linspace(4.0, 7.8, 40, dtype=np.float32)[:, None, None]
    rrup = np.geomspace(0.5, 200.0, 30).astype(np.float32)[None, :, None]
    site = np.array(support.SITE_CLASSES)
    pairs = gmimp.verification_table(table, tmp_path / "big", mw=mw, rrup=rrup, site_class=site,
                                     fault_type="SS", event_type="M")
    assert len(pairs) >= 2
    assert [os.path.basename(p.mean) for p in pairs] == [
        f"big_SS_M_{k}_MEAN.csv" for k in range(1, len(pairs) + 1)]
    assert not (tmp_path / "big_SS_M_MEAN.csv").exists()
    together = {}
    for pair in pairs:
        for path in (pair.mean, pair.stddev):
            assert os.path.getsize(path) <= MAXSIZE
        mean, stddev = read_as_openquake(pair.mean), read_as_openquake(pair.stddev)
        for column in ["rup_mag", "dist_rrup", "site_siteclass"]:
            assert np.array_equal(mean[column], stddev[column])
            together.setdefault(column, []).extend(mean[column])
    # The pairs hold every scenario once, in order.
    expected = np.broadcast_arrays(mw, rrup, site)
    assert np.array_equal(bits(together["rup_mag"]), bits(expected[0].ravel()))
    assert np.array_equal(bits(together["dist_rrup"]), bits(expected[1].ravel()))
    for pair in pairs:
        check(pair, table.path)


def test_openquakes_check_passes_with_the_gsim_and_fails_on_a_changed_value(table, tmp_path):
    pairs = gmimp.verification_table(
        table, tmp_path / "gmimp", mw=np.float32([4.0, 5.5, 6.49, 7.8])[:, None, None],
        rrup=np.float32([0.1, 20.0, 200.0])[None, :, None], site_class=support.SITE_CLASSES,
        fault_type="U", event_type="M")
    check(pairs[0], table.path)
    text = open(pairs[0].mean).read().splitlines()
    fields = text[5].split(",")
    fields[8] = repr(float(fields[8]) * 1.002)
    text[5] = ",".join(fields)
    open(pairs[0].mean, "w").write("\n".join(text) + "\n")
    with pytest.raises(ValueError, match="'out_type': 'MEAN'"):
        check(pairs[0], table.path)


def test_the_folder_of_the_prefix_is_made_and_a_refused_scenario_writes_nothing(table, tmp_path):
    pairs = gmimp.verification_table(table, tmp_path / "a" / "b" / "gmimp", mw=7.0, rrup=10.0,
                                     site_class="II", fault_type="SS", event_type="M")
    assert os.path.exists(pairs[0].mean)
    (tmp_path / "file").write_text("")
    with pytest.raises(OSError, match="cannot create the folder"):
        gmimp.verification_table(table, tmp_path / "file" / "gmimp", mw=7.0, rrup=10.0,
                                 site_class="II", fault_type="SS", event_type="M")
    with pytest.raises(ValueError, match="Type of fault Error"):
        gmimp.verification_table(table, tmp_path / "new" / "gmimp", mw=7.0, rrup=10.0,
                                 site_class="II", fault_type="XX", event_type="M")
    assert not (tmp_path / "new").exists()


def test_gmimp_plot_writes_the_runs_exact_magnitude(table, tmp_path):
    """A run at Mw 5.49, whose files are named 5.5: the tables of gmimp-plot say 5.49, and
    the checker passes with them; with the name's 5.5 it would not."""
    support.demo_copy(tmp_path)
    control = support.control_text(5.49, "M", "NF", support.SITE_CLASSES, 1.0, 200.0, 40)
    (tmp_path / "input" / "Variables.ctl").write_text(control)
    assert support.run_gmimp(tmp_path).returncode == 0
    (tmp_path / "vt").mkdir()
    plot = subprocess.run([support.program("GMIMP_PLOT_EXECUTABLE", "gmimp-plot"),
                           "--verification", "vt/gmimp"], cwd=tmp_path, capture_output=True,
                          text=True, timeout=300)
    assert plot.returncode == 0, plot.stderr
    pair = gmimp.VerificationFiles(str(tmp_path / "vt" / "gmimp_NF_M_MEAN.csv"),
                                   str(tmp_path / "vt" / "gmimp_NF_M_TOTAL_STDDEV.csv"), "NF", "M",
                                   False)
    mean = read_as_openquake(pair.mean)
    assert set(bits(mean["rup_mag"])) == set(bits([5.49]))
    assert list(mean["site_siteclass"][::40]) == [b"1", b"2", b"3"]
    check(pair, table.path)
    # The rows at the name's magnitude miss near the hinge by far more than 0.1 %.
    for path in (pair.mean, pair.stddev):
        text = open(path).read()
        open(path, "w").write(re.sub(r"^5\.49,", "5.5,", text, flags=re.M))
    with pytest.raises(ValueError, match="discrep_percent"):
        check(pair, table.path)


def test_scenarios_outside_the_range_have_pairs_of_their_own(table, tmp_path):
    pairs = gmimp.verification_table(table, tmp_path / "gmimp", mw=[[6.0], [7.9]],
                                     rrup=[10.0, 250.0], site_class="I", fault_type="SS",
                                     event_type="M", allow_outside_range=True)
    assert [(os.path.basename(p.mean), p.allow_outside_range) for p in pairs] == [
        ("gmimp_SS_M_MEAN.csv", False), ("gmimp_SS_M_allow_outside_range_MEAN.csv", True)]
    inside, outside = (read_as_openquake(p.mean) for p in pairs)
    assert list(inside["dist_rrup"]) == [10.0]
    assert list(zip(outside["rup_mag"].astype(np.float32), outside["dist_rrup"])) == [
        (np.float32(6.0), 250.0), (np.float32(7.9), 10.0), (np.float32(7.9), 250.0)]
    for pair in pairs:
        check(pair, table.path)
    with pytest.raises(ValueError, match="BEYOND APPLICABLE RANGE"):
        check(pairs[1], table.path, allow_outside_range=False)


def test_a_grid_that_ends_above_200_km_in_its_last_bits_passes_with_its_argument(table, tmp_path):
    """gmimp's grid from 0.5 to 200 km in 2000 steps ends at 200.0001 km: gmimp-plot puts
    that line into a pair of its own, which the checker passes with allow_outside_range."""
    support.demo_copy(tmp_path)
    control = support.control_text(6.5, "A", "TS", support.SITE_CLASSES, 0.5, 200.0, 2000)
    (tmp_path / "input" / "Variables.ctl").write_text(control)
    assert support.run_gmimp(tmp_path).returncode == 0
    assert support.result_lines(tmp_path / "output" / "GMIMPs_6.5-A-TS-I.dat")[-1].startswith(
        "  0.2000001E+03")
    (tmp_path / "vt").mkdir()
    plot = subprocess.run([support.program("GMIMP_PLOT_EXECUTABLE", "gmimp-plot"),
                           "--verification", "vt/gmimp"], cwd=tmp_path, capture_output=True,
                          text=True, timeout=300)
    assert plot.returncode == 0, plot.stderr
    names = sorted(p.name for p in (tmp_path / "vt").glob("*_MEAN.csv"))
    assert "gmimp_TS_A_allow_outside_range_MEAN.csv" in names
    assert "gmimp_TS_A_1_MEAN.csv" in names  # 6000 lines: numbered pairs
    rows = 0
    for name in names:
        mean = tmp_path / "vt" / name
        outside = "_allow_outside_range_" in name
        pair = gmimp.VerificationFiles(str(mean), str(mean).replace("_MEAN.", "_TOTAL_STDDEV."),
                                       "TS", "A", outside)
        assert os.path.getsize(pair.mean) <= MAXSIZE and os.path.getsize(pair.stddev) <= MAXSIZE
        check(pair, table.path)
        rows += len(read_as_openquake(pair.mean)["rup_mag"])
    assert rows == 3 * 2000
