"""gmimp.verification_table: the two CSV tables parsed back and compared with predict."""

import csv

import numpy as np
import pytest

import gmimp
import support


@pytest.fixture(scope="module")
def table():
    return gmimp.load_table(support.DEMO / "input" / support.TABLE_NAME)


def rows(path):
    with open(path, newline="") as file:
        return list(csv.reader(file))


def test_the_tables_hold_every_scenario_exactly_in_the_engines_layout(table, tmp_path):
    mw = np.float32([4.0, 5.25, 6.45, 7.8])[:, None, None]
    rrup = np.float32([0.5, 10.0, 33.3, 200.0])[None, :, None]
    site = np.array(support.SITE_CLASSES)[None, None, :]
    paths = gmimp.verification_table(table, tmp_path / "gmimp", mw=mw, rrup=rrup, site_class=site,
                                     fault_type="NS", event_type="A")
    assert paths == (str(tmp_path / "gmimp_MEAN.csv"), str(tmp_path / "gmimp_TOTAL_STDDEV.csv"))
    p = gmimp.predict(table, mw, rrup, site, "NS", "A")
    measures = ["pga", "pgv"] + [label[3:-2] if "." in label else label[3:-2] + ".0"
                                 for label in table.labels[2:]]
    for path, result_type, values in [(paths[0], "MEAN", p.median), (paths[1], "TOTAL_STDDEV", p.sigma)]:
        header, *lines = rows(path)
        assert header == ["rup_mag", "dist_rrup", "site_site_class", "rup_fault_type",
                          "rup_event_type", "result_type", "damping"] + measures
        assert len(lines) == 4 * 4 * 3
        for line, index in zip(lines, np.ndindex(4, 4, 3)):
            assert np.float32(line[0]) == mw[index[0], 0, 0]
            assert np.float32(line[1]) == rrup[0, index[1], 0]
            assert line[2:7] == [support.SITE_CLASSES[index[2]], "NS", "A", result_type, "5"]
            # Each number reads back as the float32 value itself.
            assert np.array_equal(np.float32(line[7:]).view(np.uint32), values[index].view(np.uint32))


def test_a_table_that_cannot_be_written_is_an_os_error(table, tmp_path):
    with pytest.raises(FileNotFoundError):
        gmimp.verification_table(table, tmp_path / "missing" / "gmimp", mw=7.0, rrup=10.0,
                                 site_class="II", fault_type="SS", event_type="M")


def test_scenarios_are_checked_as_predict_checks_them(table, tmp_path):
    with pytest.raises(ValueError, match="Type of fault Error"):
        gmimp.verification_table(table, tmp_path / "gmimp", mw=7.0, rrup=10.0, site_class="II",
                                 fault_type="XX", event_type="M")
    assert not list(tmp_path.iterdir())
