#!/usr/bin/env python3
"""Runs the benchmark programs of two builds in turn, round after round, and prints the median
of each benchmark for both: on a machine whose speed drifts from minute to minute, two figures
are only comparable when they were taken side by side.

    bench/side_by_side.py BEFORE_BENCH_DIR NOW_BENCH_DIR [ROUNDS [PROGRAM...]]

The programs are bench_store, bench_search and bench_startup unless named; PROGRAM:FILTER runs
only the benchmarks of PROGRAM that FILTER (a regular expression) matches.

Each run gets a scratch home, so it reads and writes nothing of the user's.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

PROGRAMS = ["bench_store", "bench_search", "bench_startup"]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    trees = {"before": sys.argv[1], "now": sys.argv[2]}
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    programs = sys.argv[4:] or PROGRAMS
    results = {}
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
                   XDG_CACHE_HOME=home + "/cache", QT_QPA_PLATFORM="offscreen")
        for _ in range(rounds):
            for tree, folder in trees.items():
                for named in programs:
                    program, _, pattern = named.partition(":")
                    args = ["./" + program, "--benchmark_format=json"]
                    if pattern:
                        args.append("--benchmark_filter=" + pattern)
                    out = subprocess.run(args, cwd=folder, env=env,
                                         capture_output=True, text=True, check=True).stdout
                    for b in json.loads(out)["benchmarks"]:
                        name = b["name"].split("/")[0]
                        ms = b["real_time"] / {"ms": 1.0, "us": 1000.0, "ns": 1e6}[b["time_unit"]]
                        results.setdefault((name, tree), []).append(ms)
                        for counter, label in (("PSS_MB", "PSS (MB)"), ("peak_MB", "peak RSS (MB)"),
                                               ("floor_ms", "floor (ms)"), ("floor_peak_MB", "floor peak RSS (MB)"),
                                               ("ratio", "ratio to the floor"),
                                               ("process_cpu_ms", "CPU of the program (ms)")):
                            if counter in b:
                                results.setdefault((name + " " + label, tree), []).append(b[counter])
    def median(name, tree):
        # a benchmark that one of the builds does not have shows as a dash
        runs = results.get((name, tree))
        return f"{statistics.median(runs):9.3f}" if runs else f"{'-':>9s}"

    for name in sorted({n for n, _ in results}):
        print(f"{name:40s} before {median(name, 'before')}   now {median(name, 'now')}")


if __name__ == "__main__":
    main()
