"""gmimp.read_results and ResultFile.to_dataframe on the console program's own files."""

import csv
import math
import subprocess

import numpy as np
import pytest

import gmimp
import support


@pytest.fixture(scope="module")
def run_folder(tmp_path_factory):
    work = support.demo_copy(tmp_path_factory.mktemp("demo"))
    assert support.run_gmimp(work).returncode == 0
    return work


def grid_files(run_folder):
    return sorted((run_folder / "output").glob("GMIMPs_7.0-*.dat"))


def nearest(texts):
    return np.array([support.nearest_float32(text) for text in texts], dtype=np.float32)


def check_against_text(result, lines, first_value):
    header, records = lines[0], lines[1:]
    assert len(result) == len(records)
    labels = [header[first_value - (first_value == 35) + 15 * i:][:15].strip() for i in range(23)]
    assert result.labels == labels
    values = np.array([nearest(support.value_fields(line, first_value)) for line in records])
    for block, name in enumerate(["median", "median_minus_sigma", "median_plus_sigma"]):
        got = getattr(result, name)
        assert got.dtype == np.float32 and got.shape == (len(records), 23)
        assert np.array_equal(got.view(np.uint32), values[:, 23 * block:23 * (block + 1)].view(np.uint32))


def test_grid_files_are_read_field_by_field(run_folder):
    for path in grid_files(run_folder):
        result = gmimp.read_results(path)
        lines = support.result_lines(path)
        assert result.kind == "grid"
        assert (result.mw, result.event_type, result.fault_type) == (np.float32(7.0), "M", "SS")
        assert path.name == f"GMIMPs_7.0-M-SS-{result.site_class}.dat"
        assert np.array_equal(result.rrup, nearest(line[:15] for line in lines[1:]))
        check_against_text(result, lines, 15)


def test_the_sites_file_is_read_field_by_field(run_folder):
    path = run_folder / "output" / "GMIMPs_specific_sites_siteclass.dat"
    result = gmimp.read_results(path)
    lines = support.result_lines(path)
    assert result.kind == "sites" and result.event_type is None
    assert list(result.mw) == [7.0, 7.0, 6.5, 6.0, 5.5, 7.5]
    assert list(result.fault_type) == ["SS", "SS", "TF", "NF", "U", "TS"]
    assert list(result.site_class) == ["II", "III", "I", "II", "II", "III"]
    assert np.array_equal(result.rrup, np.float32([12.0, 12.0, 35.5, 60.0, 8.0, 150.0]))
    check_against_text(result, lines, 35)


def edited(run_folder, tmp_path, edit, name="GMIMPs_7.0-M-SS-I.dat"):
    lines = support.result_lines(run_folder / "output" / "GMIMPs_7.0-M-SS-I.dat")
    path = tmp_path / name
    path.write_bytes(edit("\r\n".join(lines) + "\r\n").encode("latin-1"))
    return path


def test_a_field_is_read_in_one_rounding_from_its_text(run_folder, tmp_path):
    # The double nearest to this decimal lies on the other side of a binary32 midpoint.
    text = "  0.7038531E-25"
    path = edited(run_folder, tmp_path,
                  lambda data: data[:data.index("\r\n") + 17] + text + data[data.index("\r\n") + 32:])
    value = gmimp.read_results(path).median[0, 0]
    assert value == support.nearest_float32(text)
    assert value != np.float32(float(text))


def test_a_file_named_otherwise_has_no_scenario(run_folder, tmp_path):
    result = gmimp.read_results(edited(run_folder, tmp_path, lambda data: data, "renamed.dat"))
    assert np.isnan(result.mw) and result.event_type is None and result.site_class is None


@pytest.mark.parametrize("edit, where", [
    (lambda data: "", "line 1: the file is empty"),
    (lambda data: data.replace("Rrup", "Rrux", 1), "line 1: not a gmimp result file"),
    (lambda data: data[:-40], "line 61: the file is cut short: its last line has 1012 of the "
                              "1050 characters of a data line"),
    (lambda data: data[:-40] + "\r\n", "line 61: 1012 characters, but a data line of a "
                                       "distance-grid result file has 1050"),
    (lambda data: data.replace("E+00", "X+00", 1), "line 2: field 2 (columns 16-30)"),
    (lambda data: data.replace("PGV", "PGX", 1), "line 1: not a gmimp result header: label 2 "
                                                 "differs between the three blocks"),
    (lambda data: data.replace("\r\n", "\r\n\r\n", 2), "line 2: 0 characters"),
])
def test_a_file_that_is_not_a_result_file_is_refused_naming_the_line(
        run_folder, tmp_path, edit, where):
    path = edited(run_folder, tmp_path, edit)
    with pytest.raises(ValueError) as raised:
        gmimp.read_results(path)
    assert str(raised.value).startswith(f"{path}: {where}")


def test_a_missing_file_is_an_os_error(tmp_path):
    with pytest.raises(FileNotFoundError):
        gmimp.read_results(tmp_path / "GMIMPs_none.dat")


def plot_csv(run_folder):
    plots = run_folder / "plots"
    subprocess.run([support.program("GMIMP_PLOT_EXECUTABLE", "gmimp-plot"), "--csv", "-q",
                    "--out", str(plots), str(run_folder / "output")], check=True,
                   capture_output=True, timeout=120)
    with open(plots / "gmimp_results.csv", newline="") as file:
        return list(csv.DictReader(file))


def same(column, text, value):
    """Whether a CSV field, its text, holds the DataFrame's value."""
    if column in ("file", "event_type", "fault_type", "site_class", "measure", "unit"):
        return (value if value is not None else "") == text
    if text == "":
        return value is pytest.importorskip("pandas").NA or math.isnan(value)
    if column == "site":
        return int(text) == value
    if column == "sigma_ln":  # the CSV rounds it to 5 decimals, of the values it shows
        return abs(float(text) - value) <= 1e-5
    if column == "period_s":
        return float(text) == value
    return support.nearest_float32(text) == value


def test_the_dataframe_has_the_rows_and_columns_of_gmimp_plots_csv(run_folder):
    pytest.importorskip("pandas")
    rows = plot_csv(run_folder)
    columns = ["file", "site", "mw", "event_type", "fault_type", "site_class", "rrup", "measure",
               "period_s", "unit", "median", "median_minus_sigma", "median_plus_sigma", "sigma_ln"]
    shared = [column for column in columns if column in rows[0]]
    for path in grid_files(run_folder) + [run_folder / "output" / "GMIMPs_specific_sites_siteclass.dat"]:
        frame = gmimp.read_results(path).to_dataframe()
        assert list(frame.columns) == columns
        expected = [row for row in rows if row["file"] == path.name]
        assert len(frame) == len(expected)
        for (_, got), want in zip(frame.iterrows(), expected):
            bad = [c for c in shared if not same(c, want[c], got[c])]
            assert not bad, f"{path.name}: {bad} of {dict(got)} against {want}"


def test_units_are_chosen_as_gmimp_plot_chooses_them(run_folder):
    pytest.importorskip("pandas")
    path = run_folder / "output" / "GMIMPs_specific_sites_siteclass.dat"
    frame = gmimp.read_results(path).to_dataframe(units={"sa": "g", "PGV": "cm/s", "SA(1s)": "m/s2"})
    unit = dict(zip(frame["measure"], frame["unit"]))
    assert unit["PGA"] is None and unit["PGV"] == "cm/s"
    assert unit["SA(0.1s)"] == "g" and unit["SA(1s)"] == "m/s2"


def test_a_byte_order_mark_the_program_wrote_is_no_part_of_the_first_label(tmp_path):
    work = support.demo_copy(tmp_path)
    table = work / "input" / support.TABLE_NAME
    table.write_bytes(b"\xef\xbb\xbf" + table.read_bytes())
    assert support.run_gmimp(work).returncode == 0
    path = work / "output" / "GMIMPs_7.0-M-SS-I.dat"
    assert path.read_bytes()[15:21] == b"\xef\xbb\xbfPGA"  # the program keeps the bytes
    result = gmimp.read_results(path)
    assert result.labels[:2] == ["PGA", "PGV"]
