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
                   "--scenarios-csv", "--table", "--sites", "--partitions", "--sites-csv", "--out"]:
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
    (["--magnitudes", "8.5"], "error: a scenario the model refuses: ERROR AND WARNING: Mw BEYOND"),
    (["--fault-types", "ss"], "error: argument --fault-types: invalid choice: 'ss'"),
])
def test_a_scenario_the_model_refuses_ends_before_any_worker_starts(arguments, message, capsys):
    with pytest.raises(SystemExit) as ended:
        scenario_set.main(arguments)
    assert ended.value.code == 2
    assert message in capsys.readouterr().err
