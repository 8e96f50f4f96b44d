"""The Dask example (examples/dask/scenario_set.py) on a local cluster of worker
processes: its partition files hold what one gmimp.predict over the whole site list
gives, bit for bit."""

import logging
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
    for name in ["median", "median_minus_sigma", "median_plus_sigma"]:
        together = np.concatenate([p[name] for p in parts], axis=1)
        assert together.shape == (6, sites, 23)
        assert np.array_equal(together.view(np.uint32), getattr(single, name).view(np.uint32))
    assert list(parts[0]["labels"]) == table.labels
