#!/usr/bin/env python3
"""A scenario set over a large site list with Dask: every magnitude and fault type of the
set at every site, computed by gmimp.predict partition by partition on the workers of a
Dask cluster, each partition's results written to a file of its own.

    python3 scenario_set.py --sites 5000000 --out results        # a local cluster
    python3 scenario_set.py --scheduler tcp://host:8786 --out /shared/results

The site list is made up (seeded, the same on every run) unless --sites-csv names CSV
files with the columns site, rrup (km) and site_class. Each partition gives
OUT/part-NNNNN.npz with the arrays site (n,), and median, median_minus_sigma,
median_plus_sigma of shape (scenarios, n, 23) in float32, beside mw, fault_type and
event_type of the scenarios (scenarios,) and the table's labels (23,).
See docs/python.md."""

import argparse
import os
import pathlib

import numpy as np
import pandas as pd

import gmimp

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLE_TABLE = HERE.parent / "demo" / "input" / "Coefficients_Rrup_Siteclass.txt"
SITE_COLUMNS = {"site": np.int64, "rrup": np.float32, "site_class": object}


def scenario_set(magnitudes=(5.5, 6.0, 6.5, 7.0, 7.5),
                 fault_types=("TF", "TS", "SS", "NS", "NF", "U"), event_type="M"):
    """Every magnitude with every fault type: three arrays of one entry per scenario."""
    mw, fault = np.meshgrid(np.float32(magnitudes), np.array(fault_types), indexing="ij")
    return {"mw": mw.ravel(), "fault_type": fault.ravel(),
            "event_type": np.full(mw.size, event_type)}


def made_up_sites(number, sites_per_partition):
    """Partition `number` of a made-up site list: distances from 1 to 200 km, every site
    class; the same sites on every run."""
    rng = np.random.default_rng(number)
    first = number * sites_per_partition
    return pd.DataFrame({
        "site": np.arange(first, first + sites_per_partition, dtype=np.int64),
        "rrup": rng.uniform(1.0, 200.0, sites_per_partition).astype(np.float32),
        "site_class": rng.choice(["I", "II", "III"], sites_per_partition).astype(object),
    })


def predict_partition(sites, table, scenarios, out, partition_info=None):
    """The scenario set at the sites of one partition, written to OUT/part-NNNNN.npz;
    returns one row that says what was written."""
    number = partition_info["number"] if partition_info else 0
    p = gmimp.predict(table, scenarios["mw"][:, None], sites["rrup"].to_numpy(np.float32)[None, :],
                      sites["site_class"].to_numpy()[None, :], scenarios["fault_type"][:, None],
                      scenarios["event_type"][:, None])
    path = pathlib.Path(out) / f"part-{number:05d}.npz"
    np.savez(path, site=sites["site"].to_numpy(), median=p.median,
             median_minus_sigma=p.median_minus_sigma, median_plus_sigma=p.median_plus_sigma,
             labels=np.array(table.labels), **scenarios)
    return pd.DataFrame({"partition": [number], "sites": [len(sites)], "file": [path.name],
                         "largest_median": [float(p.median.max()) if p.median.size else 0.0]})


def site_list(sites, partitions, sites_csv=None):
    import dask.dataframe as dd
    if sites_csv:
        return dd.read_csv(sites_csv, dtype=SITE_COLUMNS, usecols=list(SITE_COLUMNS))
    per_partition = -(-sites // partitions)
    return dd.from_map(made_up_sites, range(partitions), sites_per_partition=per_partition,
                       meta=pd.DataFrame({c: pd.Series(dtype=t) for c, t in SITE_COLUMNS.items()}))


def run(client, table, out, sites=100_000, partitions=10, sites_csv=None, scenarios=None):
    """Computes the scenario set on the cluster of `client`; returns the table of the
    files written, one row per partition. OUT must be reachable from every worker."""
    if __name__ != "__main__":
        # Workers import this module by name to run predict_partition.
        client.upload_file(__file__)
    scenarios = scenarios or scenario_set()
    pathlib.Path(out).mkdir(parents=True, exist_ok=True)
    meta = pd.DataFrame({"partition": pd.Series(dtype=np.int64), "sites": pd.Series(dtype=np.int64),
                         "file": pd.Series(dtype=object),
                         "largest_median": pd.Series(dtype=np.float64)})
    written = site_list(sites, partitions, sites_csv).map_partitions(
        predict_partition, table, scenarios, str(out), meta=meta)
    return client.compute(written).result()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scheduler", help="address of a running dask scheduler "
                        "(default: a local cluster of worker processes)")
    parser.add_argument("--workers", type=int, default=os.cpu_count(),
                        help="worker processes of the local cluster")
    parser.add_argument("--table", default=str(EXAMPLE_TABLE), help="the coefficient table")
    parser.add_argument("--sites", type=int, default=100_000, help="made-up sites")
    parser.add_argument("--partitions", type=int, default=10)
    parser.add_argument("--sites-csv", help="CSV files of sites (a glob) instead of made-up ones")
    parser.add_argument("--out", default="dask_results", help="folder of the partition files")
    args = parser.parse_args()

    from dask.distributed import Client, LocalCluster
    cluster = None
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True)
        client = Client(cluster)
    try:
        # Loaded here and sent to the workers with the tasks: no worker needs the file.
        table = gmimp.load_table(args.table)
        written = run(client, table, args.out, args.sites, args.partitions, args.sites_csv)
        print(written.to_string(index=False))
        print(f"{written['sites'].sum()} sites x {len(scenario_set()['mw'])} scenarios "
              f"in {len(written)} files in {args.out}")
    finally:
        client.close()
        if cluster is not None:
            cluster.close()


if __name__ == "__main__":
    main()
