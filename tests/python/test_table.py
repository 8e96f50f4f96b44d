"""gmimp.load_table: the program's loader, and its failures raised with the report
line the console program prints for the same table."""

import pickle

import numpy as np
import pytest

import gmimp
import support

LABELS = [f"IM{i}" for i in range(1, 24)]


def rows(lines):
    return [[0.01 * (k + 1) + 0.001 * i for i in range(23)] for k in range(lines)]


def test_the_example_table_is_loaded_as_the_file_holds_it():
    path = support.DEMO / "input" / support.TABLE_NAME
    table = gmimp.load_table(path)
    lines = [line.split() for line in path.read_text().splitlines() if line.strip()]
    assert table.labels == lines[0][:23]
    expected = np.array([[np.float32(v) for v in line[1:24]] for line in lines[1:]])
    assert np.array_equal(table.all_coefficients, expected)
    assert np.array_equal(table.coefficients, expected[:21])
    assert table.coefficients.dtype == np.float32 and not table.coefficients.flags.writeable
    assert table.path == str(path)


def test_labels_keep_their_first_50_bytes_without_trailing_blanks(tmp_path):
    labels = ["'SA(0.1s) 5%'", "x" * 60] + LABELS[2:]
    (tmp_path / "t.txt").write_text(support.table_text(labels, rows(21)))
    table = gmimp.load_table(str(tmp_path / "t.txt"))
    assert table.labels[:3] == ["SA(0.1s) 5%", "x" * 50, "IM3"]


def test_a_table_survives_pickling_for_worker_processes():
    table = gmimp.load_table(support.DEMO / "input" / support.TABLE_NAME)
    copy = pickle.loads(pickle.dumps(table))
    assert copy.labels == table.labels and copy.path == table.path
    assert np.array_equal(copy.all_coefficients, table.all_coefficients)
    a = gmimp.predict(table, 6.5, [5.0, 50.0], "I", "TF", "M").median
    b = gmimp.predict(copy, 6.5, [5.0, 50.0], "I", "TF", "M").median
    assert np.array_equal(a.view(np.uint32), b.view(np.uint32))


def test_a_byte_order_mark_is_no_part_of_the_first_label(tmp_path):
    text = support.table_text(["x" * 49 + "y"] + LABELS[1:], rows(21))
    (tmp_path / "t.txt").write_bytes(b"\xef\xbb\xbf" + text.encode())
    table = gmimp.load_table(tmp_path / "t.txt")
    assert table.labels[:2] == ["x" * 49 + "y", "IM2"]  # its 50 bytes after the mark
    assert np.array_equal(table.coefficients, np.float32(rows(21)))


# Tables the program refuses, each with the failure number it ends with.
BAD_TABLES = {
    "empty": ("", 24),
    "header only": (support.table_text(LABELS, []), 24),
    "20 coefficient lines": (support.table_text(LABELS, rows(20)), 24),
    "22 labels": (support.table_text(LABELS[:22], rows(21)), 24),
    "a word for a value": (support.table_text(LABELS, rows(21)).replace(" 0.011 ", " abc ", 1), 59),
    "a number too large": (support.table_text(LABELS, rows(21)).replace(" 0.011 ", " 1e39 ", 1), 64),
}


@pytest.mark.parametrize("name", BAD_TABLES)
def test_a_table_the_program_refuses_raises_the_programs_report(tmp_path, monkeypatch, name):
    text, number = BAD_TABLES[name]
    work = support.demo_copy(tmp_path)
    (work / "input" / support.TABLE_NAME).write_text(text)
    run = support.run_gmimp(work)
    assert run.returncode == number
    # The last two lines: warnings about what was read may come before them.
    report, where = run.stderr.decode().strip().split("\r\n")[-2:]
    monkeypatch.chdir(work)
    with pytest.raises(gmimp.FailureError) as raised:
        gmimp.load_table("input/" + support.TABLE_NAME)
    assert str(raised.value) == report
    assert raised.value.__notes__ == [where]
    assert raised.value.failure_number == number and raised.value.unit == 100
    assert raised.value.full_path == str(work / "input" / support.TABLE_NAME)
    assert isinstance(raised.value, OSError)


def test_a_missing_table_is_failure_29_and_is_not_created(tmp_path):
    missing = tmp_path / "no_table.txt"
    with pytest.raises(gmimp.FailureError) as raised:
        gmimp.load_table(missing)
    assert str(raised.value) == f"gmimp: severe (29): file not found, unit 100, file {missing}"
    assert not missing.exists()
