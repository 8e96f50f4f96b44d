"""The Dask example (examples/dask/scenario_set.py) on a local cluster of worker
processes: its partition files hold what one gmimp.predict over the whole site list
gives, bit for bit."""

import logging
import subprocess
import sys

import numpy as np
import pytest

import gmimp
import support

pytestmark = pytest.mark.filterwarnings("ignore::DeprecationWarning")
distributed = pytest.importorskip("distributed")
pytest.importorskip("dask.dataframe")
sys.path.insert(0, str(support.REPOSITORY / "examples" / "dask"))
import scenario_set  # noqa: E402


def test_the_partitions_of_the_example_hold_a_single_calls_values(tmp_path):
    table = gmimp.load_table(support.DEMO / "input" / support.TABLE_NAME)
    scenarios = scenario_set.scenario_set(magnitudes=(5.0, 7.0), fault_types=("TF", "NF", "U"))
    sites, partitions = 2_000, 4
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None, silence_logs=logging.ERROR) as cluster, \
            distributed.Client(cluster) as client:
        written = scenario_set.run(client, table, tmp_path, sites, partitions,
                                   scenarios=scenarios)
    assert sorted(written["partition"]) == list(range(partitions))

    parts = [np.load(tmp_path / name) for name in sorted(written["file"])]
    per_partition = sites // partitions
    every_site = [scenario_set.made_up_sites(k, per_partition) for k in range(partitions)]
    rrup = np.concatenate([s["rrup"].to_numpy() for s in every_site])
    site_class = np.concatenate([s["site_class"].to_numpy() for s in every_site])
    single = gmimp.predict(table, scenarios["mw"][:, None], rrup[None, :], site_class[None, :],
                           scenarios["fault_type"][:, None], scenarios["event_type"][:, None])
    assert np.array_equal(np.concatenate([p["site"] for p in parts]), np.arange(sites))
    assert np.array_equal(np.concatenate([p["rrup"] for p in parts]).view(np.uint32),
                          rrup.view(np.uint32))
    assert list(np.concatenate([p["site_class"] for p in parts])) == list(site_class)
    for name in ["median", "median_minus_sigma", "median_plus_sigma"]:
        together = np.concatenate([p[name] for p in parts], axis=1)
        assert together.shape == (6, sites, 23)
        assert np.array_equal(together.view(np.uint32), getattr(single, name).view(np.uint32))
    assert list(parts[0]["labels"]) == table.labels


def test_the_help_names_every_option_and_ends_its_sentences():
    run = subprocess.run([sys.executable, scenario_set.__file__, "--help"], capture_output=True,
                         text=True, timeout=60)
    assert run.returncode == 0, run.stderr
    for option in ["--scheduler", "--workers", "--magnitudes", "--fault-types", "--event-types",
                   "--scenarios-csv", "--table", "--sites", "--partitions", "--sites-csv", "--out",
                   "--allow-outside-range"]:
        assert option in run.stdout
    description = run.stdout.split("\n\n", 1)[1].split("\noptions:")[0]
    assert description.rstrip().endswith("See docs/python.md.")


def scenarios_of(*arguments):
    parser = scenario_set.argument_parser()
    return scenario_set.scenarios_of(parser.parse_args(list(arguments)), parser)


def test_the_scenario_set_from_the_command_line(tmp_path):
    lists = scenarios_of("--magnitudes", "6", "7.5", "--fault-types", "SS", "NF",
                         "--event-types", "M", "A")
    assert lists["mw"].dtype == np.float32 and list(lists["mw"]) == [6.0] * 4 + [7.5] * 4
    assert list(lists["fault_type"]) == ["SS", "SS", "NF", "NF"] * 2
    assert list(lists["event_type"]) == ["M", "A"] * 4
    assert len(scenarios_of()["mw"]) == 5 * 6  # five magnitudes, six fault types, M

    (tmp_path / "s.csv").write_text("mw,fault_type,event_type\n6.45,TF,A\n7.8, U, M\n")
    rows = scenarios_of("--scenarios-csv", str(tmp_path / "s.csv"))
    assert list(rows["mw"]) == [np.float32(6.45), np.float32(7.8)]
    assert list(rows["fault_type"]) == ["TF", "U"] and list(rows["event_type"]) == ["A", "M"]
    with pytest.raises(SystemExit):
        scenarios_of("--scenarios-csv", str(tmp_path / "s.csv"), "--magnitudes", "6")


@pytest.mark.parametrize("arguments, message", [
    (["--magnitudes", "8.5"], "error: a scenario the model refuses: scenario 1, mw = 8.5: ERROR AND "
     "WARNING: Mw BEYOND APPLICABLE RANGE (the model allows 4.0 <= mw <= 7.8; "
     "--allow-outside-range predicts it all the same)\n"),
    (["--fault-types", "ss"], "error: argument --fault-types: invalid choice: 'ss'"),
])
def test_a_scenario_the_model_refuses_ends_before_any_worker_starts(arguments, message, capsys):
    with pytest.raises(SystemExit) as ended:
        scenario_set.main(arguments)
    assert ended.value.code == 2
    assert message in capsys.readouterr().err


@pytest.mark.parametrize("rows, message", [
    ("1,10.0,I\n2,250.0,II\n3,5.0,III\n",
     "error: a site the model refuses: {path}, row 2, column rrup = 250.0: ERROR AND WARNING: "
     "Rrup_max BEYOND APPLICABLE RANGE (the model allows 0 < rrup <= 200; "
     "--allow-outside-range predicts it all the same)\n"),
    ("1,10.0,I\n2,20.0,IV\n",
     "error: a site the model refuses: {path}, row 2, column site_class = 'IV': Site Class "
     "Error (the model allows 'I', 'II', 'III')\n"),
    ("1,0.0,I\n",
     "error: a site the model refuses: {path}, row 1, column rrup = 0.0: ERROR AND WARNING: "
     "Rrup_min BEYOND APPLICABLE RANGE (the model allows 0 < rrup <= 200; "),
])
def test_a_site_the_model_refuses_is_named_in_one_line_before_the_cluster_starts(
        tmp_path, monkeypatch, capsys, rows, message):
    def no_cluster(*args, **kwargs):
        raise AssertionError("the cluster was started")
    monkeypatch.setattr(distributed, "LocalCluster", no_cluster)
    path = tmp_path / "sites.csv"
    path.write_text("site,rrup,site_class\n" + rows)
    with pytest.raises(SystemExit) as ended:
        scenario_set.main(["--sites-csv", str(path), "--out", str(tmp_path / "out")])
    assert ended.value.code == 2
    errors = [line for line in capsys.readouterr().err.splitlines() if "error:" in line]
    assert len(errors) == 1 and message.format(path=path).rstrip("\n") in errors[0]


def test_a_refused_site_is_found_beyond_the_first_block_of_rows(tmp_path, capsys):
    path = tmp_path / "sites.csv"
    path.write_text("site,rrup,site_class\n" + "".join(f"{k},10.0,I\n" for k in range(1, 8)) +
                    "8,300.0,I\n")
    parser = scenario_set.argument_parser()
    table = gmimp.load_table(support.DEMO / "input" / support.TABLE_NAME)
    with pytest.raises(SystemExit):
        scenario_set.check_sites(table, str(path), parser, rows_at_once=3)
    assert f"{path}, row 8, column rrup = 300.0: " in capsys.readouterr().err
    scenario_set.check_sites(table, str(path), parser, allow_outside_range=True, rows_at_once=3)


def test_allow_outside_range_predicts_the_sites_beyond_the_range(tmp_path, capsys):
    sites = tmp_path / "sites.csv"
    sites.write_text("site,rrup,site_class\n1,250.0,I\n2,0.0,II\n3,20.0,III\n")
    out = tmp_path / "out"
    scenario_set.main(["--sites-csv", str(sites), "--allow-outside-range", "--magnitudes", "8.0",
                       "--fault-types", "SS", "--workers", "1", "--out", str(out)])
    assert "3 sites x 1 scenarios in 1 files" in capsys.readouterr().out
    part = np.load(out / "part-00000.npz")
    table = gmimp.load_table(support.DEMO / "input" / support.TABLE_NAME)
    p = gmimp.predict(table, 8.0, np.float32([250.0, 0.0, 20.0]), ["I", "II", "III"], "SS", "M",
                      allow_outside_range=True)
    assert np.array_equal(part["median"][0].view(np.uint32), p.median.view(np.uint32))
