#!/usr/bin/env python3
"""gmimp.predict against the same predictions in C++ (bench/python_predict_bench.cpp):
1,000,000 (mw, rrup) pairs x 23 measures, for one scenario, for magnitudes drawn from 39
values, and for a million different magnitudes. Prints both times and their ratio.

Run from the top of the source tree after building the default preset:
    PYTHONPATH=build/default/python /usr/bin/python3 bench/python_predict.py
Options: --build DIR (default build/default), --repeat N (default 7)."""

import argparse
import json
import os
import pathlib
import statistics
import subprocess
import time

import numpy as np

import gmimp

PAIRS = 1_000_000
j = np.arange(PAIRS, dtype=np.int64)
# The same formulas as the C++ benchmark's, in double, then rounded to float32.
RRUP = (1.0 + (j * 7919 % 1_000_000) * 0.000199).astype(np.float32)
MAGNITUDES = {
    "OneScenario": np.float32(7.0),
    "ThirtyNineMagnitudes": (4.0 + 0.1 * (j * 31 % 39)).astype(np.float32),
    "AnyMagnitude": (4.0 + 3.8 * (j * 104729 % 1_000_000) * 1e-6).astype(np.float32),
}


def python_times(table):
    times = {}
    for name, mw in MAGNITUDES.items():
        start = time.perf_counter()
        gmimp.predict(table, mw, RRUP, "II", "SS", "M")
        times[name] = time.perf_counter() - start
    return times


def cpp_times(build):
    output = subprocess.run(
        [str(build / "bench" / "python_predict_bench"), "--benchmark_format=json",
         "--benchmark_min_time=0.01"], check=True, capture_output=True, text=True,
        env={**os.environ, "GMIMP_BENCH_DEMO": "examples/demo"}).stdout
    return {run["name"]: run["real_time"] / 1000.0 for run in json.loads(output)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/default", type=pathlib.Path)
    parser.add_argument("--repeat", default=7, type=int)
    args = parser.parse_args()
    table = gmimp.load_table("examples/demo/input/Coefficients_Rrup_Siteclass.txt")
    # Taking turns, one run of each case a round, so that both see the same state of the
    # machine; the medians of the rounds.
    rounds = [(python_times(table), cpp_times(args.build)) for _ in range(args.repeat)]
    python = {name: statistics.median(r[0][name] for r in rounds) for name in MAGNITUDES}
    cpp = {name: statistics.median(r[1][name] for r in rounds) for name in MAGNITUDES}
    print(f"{'1,000,000 pairs x 23 measures':32} {'C++ (s)':>9} {'Python (s)':>11} {'ratio':>7}")
    for name in MAGNITUDES:
        print(f"{name:32} {cpp[name]:9.3f} {python[name]:11.3f} {python[name] / cpp[name]:7.2f}")


if __name__ == "__main__":
    main()
