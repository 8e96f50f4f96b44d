#!/usr/bin/env python3
"""A scenario set over a large site list with Dask: every scenario of the set at every
site, computed by gmimp.predict partition by partition on the workers of a Dask cluster,
each partition's results written to a file of its own.

    python3 scenario_set.py --sites 5000000 --out results        # a local cluster
    python3 scenario_set.py --magnitudes 6.0 7.0 --fault-types SS NF --event-types M A
    python3 scenario_set.py --scenarios-csv scenarios.csv --sites-csv 'sites/*.csv'
    python3 scenario_set.py --scheduler tcp://host:8786 --out /shared/results

The scenarios are every combination of --magnitudes, --fault-types and --event-types, or
the rows of --scenarios-csv (columns mw, fault_type, event_type). The site list is made
up (seeded, the same on every run) unless --sites-csv names CSV files with the columns
site, rrup (km) and site_class. Scenarios and sites the model refuses (a magnitude or a
distance outside its range of application, unless --allow-outside-range; a code it does
not know) end the script before the cluster starts, with the file, row, column and value.

Each partition gives OUT/part-NNNNN.npz with the arrays of its n sites: site (n,), rrup
(n,, float32, km) and site_class (n,, str); median, median_minus_sigma and
median_plus_sigma of shape (scenarios, n, 23), float32, in the units of the coefficient
table (the example's: g, PGV in cm/s); mw, fault_type and event_type of the scenarios
(scenarios,); and the table's labels (23,). Every value is the binary32 number the
console program writes for the same inputs. See docs/python.md."""

import argparse
import glob
import itertools
import os
import pathlib

import numpy as np
import pandas as pd

import gmimp

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLE_TABLE = HERE.parent / "demo" / "input" / "Coefficients_Rrup_Siteclass.txt"
SITE_COLUMNS = {"site": np.int64, "rrup": np.float32, "site_class": object}
SCENARIO_COLUMNS = {"mw": np.float32, "fault_type": str, "event_type": str}
FAULT_TYPES = ("TF", "TS", "SS", "NS", "NF", "U")
EVENT_TYPES = ("M", "A")


def scenario_set(magnitudes=(5.5, 6.0, 6.5, 7.0, 7.5), fault_types=FAULT_TYPES,
                 event_types=("M",)):
    """Every magnitude with every fault type and every event type: three arrays of one
    entry per scenario (mw float32, fault_type and event_type str)."""
    rows = list(itertools.product(magnitudes, fault_types, event_types))
    return {"mw": np.array([r[0] for r in rows], dtype=np.float32),
            "fault_type": np.array([r[1] for r in rows]),
            "event_type": np.array([r[2] for r in rows])}


def scenarios_from_csv(path):
    """The scenarios of a CSV file with the columns mw, fault_type and event_type."""
    frame = pd.read_csv(path, dtype=SCENARIO_COLUMNS, usecols=list(SCENARIO_COLUMNS),
                        skipinitialspace=True)
    return {"mw": frame["mw"].to_numpy(np.float32),
            "fault_type": frame["fault_type"].to_numpy(str),
            "event_type": frame["event_type"].to_numpy(str)}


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


def predict_partition(sites, table, scenarios, out, allow_outside_range=False,
                      partition_info=None):
    """The scenario set at the sites of one partition, written to OUT/part-NNNNN.npz;
    returns one row that says what was written."""
    number = partition_info["number"] if partition_info else 0
    rrup = sites["rrup"].to_numpy(np.float32)
    site_class = sites["site_class"].to_numpy(str)
    p = gmimp.predict(table, scenarios["mw"][:, None], rrup[None, :], site_class[None, :],
                      scenarios["fault_type"][:, None], scenarios["event_type"][:, None],
                      allow_outside_range=allow_outside_range)
    path = pathlib.Path(out) / f"part-{number:05d}.npz"
    np.savez(path, site=sites["site"].to_numpy(), rrup=rrup, site_class=site_class,
             median=p.median, median_minus_sigma=p.median_minus_sigma,
             median_plus_sigma=p.median_plus_sigma, labels=np.array(table.labels), **scenarios)
    return pd.DataFrame({"partition": [number], "sites": [len(sites)], "file": [path.name],
                         "largest_median": [float(p.median.max()) if p.median.size else 0.0]})


def site_list(sites, partitions, sites_csv=None):
    import dask.dataframe as dd
    if sites_csv:
        return dd.read_csv(sites_csv, dtype=SITE_COLUMNS, usecols=list(SITE_COLUMNS))
    per_partition = -(-sites // partitions)
    return dd.from_map(made_up_sites, range(partitions), sites_per_partition=per_partition,
                       meta=pd.DataFrame({c: pd.Series(dtype=t) for c, t in SITE_COLUMNS.items()}))


def run(client, table, out, sites=100_000, partitions=10, sites_csv=None, scenarios=None,
        allow_outside_range=False):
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
        predict_partition, table, scenarios, str(out), allow_outside_range, meta=meta)
    return client.compute(written).result()


def argument_parser():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    cluster = parser.add_argument_group("the cluster")
    cluster.add_argument("--scheduler", metavar="ADDRESS",
                         help="address of a running Dask scheduler, such as tcp://host:8786 "
                         "(default: a local cluster of worker processes)")
    cluster.add_argument("--workers", metavar="N", type=int, default=os.cpu_count(),
                         help="worker processes of the local cluster (default: one a core, "
                         "%(default)s)")
    scenarios = parser.add_argument_group(
        "the scenarios", "every combination of the three lists, or the rows of a CSV file")
    scenarios.add_argument("--magnitudes", metavar="MW", type=float, nargs="+",
                           default=[5.5, 6.0, 6.5, 7.0, 7.5],
                           help="moment magnitudes, 4.0 to 7.8 (default: 5.5 6.0 6.5 7.0 7.5)")
    scenarios.add_argument("--fault-types", metavar="TYPE", nargs="+", choices=FAULT_TYPES,
                           default=list(FAULT_TYPES),
                           help="fault types out of " + ", ".join(FAULT_TYPES) + " (default: all)")
    scenarios.add_argument("--event-types", metavar="TYPE", nargs="+", choices=EVENT_TYPES,
                           default=["M"],
                           help="event types, M (mainshock) or A (aftershock) (default: M)")
    scenarios.add_argument("--scenarios-csv", metavar="FILE",
                           help="a CSV file of scenarios with the columns mw, fault_type and "
                           "event_type, one row each, instead of the three lists")
    files = parser.add_argument_group("the table, the sites and the results")
    files.add_argument("--table", metavar="FILE", default=str(EXAMPLE_TABLE),
                       help="the coefficient table (default: the example's, "
                       "../demo/input/Coefficients_Rrup_Siteclass.txt)")
    files.add_argument("--sites", metavar="N", type=int, default=100_000,
                       help="number of made-up sites (default: %(default)s)")
    files.add_argument("--partitions", metavar="N", type=int, default=10,
                       help="partitions of the made-up site list, one file each "
                       "(default: %(default)s)")
    files.add_argument("--sites-csv", metavar="GLOB",
                       help="CSV files of sites (columns site, rrup in km, site_class) "
                       "instead of made-up ones, a partition for each block of a file")
    files.add_argument("--out", metavar="FOLDER", default="dask_results",
                       help="folder of the partition files, which every worker can write "
                       "(default: %(default)s)")
    files.add_argument("--allow-outside-range", action="store_true",
                       help="also predict magnitudes and distances outside the model's range "
                       "of application (4.0 to 7.8, above 0 to 200 km), which are refused "
                       "otherwise")
    return parser


def scenarios_of(args, parser):
    """The scenario set the command line asks for."""
    lists_given = any(parser.get_default(name) != getattr(args, name)
                      for name in ("magnitudes", "fault_types", "event_types"))
    if args.scenarios_csv and lists_given:
        parser.error("--scenarios-csv replaces --magnitudes, --fault-types and --event-types")
    if args.scenarios_csv:
        return scenarios_from_csv(args.scenarios_csv)
    return scenario_set(args.magnitudes, args.fault_types, args.event_types)


def check_scenarios(table, scenarios, parser, allow_outside_range=False):
    """Refuses a scenario set the model refuses, with the module's own message, before any
    worker starts."""
    if len(scenarios["mw"]) == 0:
        parser.error("the scenario set is empty")
    try:
        gmimp.predict(table, scenarios["mw"], 10.0, "I", scenarios["fault_type"],
                      scenarios["event_type"], allow_outside_range=allow_outside_range)
    except ValueError as error:
        parser.error(f"a scenario the model refuses: scenario {error.index[0] + 1}, "
                     + refused(error))


def refused(error):
    """The end of the line that names what the model refuses: the column, the value and
    the model's reason (the module's ValueError carries them)."""
    value = repr(error.value) if isinstance(error.value, str) else str(error.value)
    hint = ("; --allow-outside-range predicts it all the same"
            if error.argument in ("mw", "rrup") else "")
    return (f"{error.argument} = {value}: {error.program_message} (the model allows "
            f"{error.expected}{hint})")


def check_sites(table, sites_csv, parser, allow_outside_range=False, rows_at_once=1_000_000):
    """Refuses, before the cluster starts, a site of the --sites-csv files that the model
    refuses, named in one line by its file, row (counted from 1 after the header), column
    and value, with the model's reason. The files are read in blocks of rows_at_once."""
    paths = sorted(glob.glob(sites_csv))
    if not paths:
        parser.error(f"--sites-csv: no file matches {sites_csv!r}")
    for path in paths:
        blocks = pd.read_csv(path, dtype=SITE_COLUMNS, usecols=list(SITE_COLUMNS),
                             chunksize=rows_at_once)
        for number, block in enumerate(blocks):
            try:
                gmimp.predict(table, 7.0, block["rrup"].to_numpy(np.float32),
                              block["site_class"].to_numpy(str), "SS", "M",
                              allow_outside_range=allow_outside_range)
            except ValueError as error:
                row = number * rows_at_once + error.index[0] + 1
                parser.error(f"a site the model refuses: {path}, row {row}, column "
                             + refused(error))


def main(argv=None):
    parser = argument_parser()
    args = parser.parse_args(argv)
    scenarios = scenarios_of(args, parser)
    # Loaded here and sent to the workers with the tasks: no worker needs the file.
    table = gmimp.load_table(args.table)
    check_scenarios(table, scenarios, parser, args.allow_outside_range)
    if args.sites_csv:
        check_sites(table, args.sites_csv, parser, args.allow_outside_range)

    from dask.distributed import Client, LocalCluster
    cluster = None
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True)
        client = Client(cluster)
    try:
        written = run(client, table, args.out, args.sites, args.partitions, args.sites_csv,
                      scenarios, args.allow_outside_range)
        print(written.to_string(index=False))
        print(f"{written['sites'].sum()} sites x {len(scenarios['mw'])} scenarios "
              f"in {len(written)} files in {args.out}")
    finally:
        client.close()
        if cluster is not None:
            cluster.close()


if __name__ == "__main__":
    main()
