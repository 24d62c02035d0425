#!/usr/bin/env python3
"""Reading 1 million texts back to dates: calfmt.parse and calfmt --parse
against pandas' to_datetime with a format.

    parse_batch.py PACKAGE_DIR CALFMT WORK_DIR [--values N] [--threads T] [--reps R] [--markdown OUT.md]

PACKAGE_DIR holds the calfmt package (build/python), CALFMT is the calfmt
binary; WORK_DIR gets the text files. N random days from 1900 to 2099 are
rendered as dd/mm/yyyy (07/03/2024) and ddMMMyyyy (07MAR2024) texts; every
contender's days are compared with the days the texts were made from before
anything is timed. The texts are a list of str in an object array, as
pandas.read_csv gives a column; calfmt.parse is also timed on a numpy 'S'
array. Times are the median of R runs (pandas: of 3); calfmt --parse is timed
as a whole process reading a file and writing ISO dates, its output compared
line by line.
"""
import argparse
import os
import subprocess
import sys
import time

import numpy as np

TEXTS = [
    # name, calfmt format and width, pandas format
    ("dd/mm/yyyy", "day_month_year_slash", 10, "%d/%m/%Y"),
    ("ddMMMyyyy", "day_month_abbrev_year", 9, "%d%b%Y"),
]


def median_time(run, reps):
    times = []
    for _ in range(reps):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return sorted(times)[len(times) // 2]


def check(name, got, want):
    got = np.asarray(got).astype("M8[D]")
    if got.shape != want.shape or not np.array_equal(got, want):
        bad = int(np.flatnonzero(got != want)[0]) if got.shape == want.shape else -1
        sys.exit(f"parse_batch: {name} gives other days than the texts show (first at {bad})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("package_dir")
    parser.add_argument("calfmt")
    parser.add_argument("work_dir")
    parser.add_argument("--values", type=int, default=1_000_000)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--markdown")
    args = parser.parse_args()
    sys.path.insert(0, args.package_dir)
    import calfmt
    import pandas as pd

    os.makedirs(args.work_dir, exist_ok=True)
    rng = np.random.default_rng(1)
    days = np.datetime64("1900-01-01", "D") + rng.integers(0, 73049, args.values)
    rows = []
    for name, fmt, width, pattern in TEXTS:
        shown = calfmt.format(days, fmt, width=width)
        objects = shown.astype(object)
        as_bytes = shown.astype("S")
        series = pd.Series(objects)
        path = os.path.join(args.work_dir, f"{name.replace('/', '')}.txt")
        with open(path, "w") as out:
            out.write("\n".join(shown.tolist()) + "\n")
        iso = (np.datetime_as_string(days, unit="D").astype(object) + "\n").sum().encode()

        def run_cli(jobs):
            done = subprocess.run([args.calfmt, "--parse", "-f", fmt, "-w", str(width), "--jobs", str(jobs), path],
                                  stdout=subprocess.PIPE, check=True)
            return done.stdout

        contenders = [
            ("pandas to_datetime(format=...)", lambda: pd.to_datetime(series, format=pattern), 3),
            ("calfmt.parse, str objects", lambda: calfmt.parse(objects, fmt, width=width), args.reps),
            ("calfmt.parse, str objects, Series", lambda: calfmt.parse(series, fmt, width=width), args.reps),
            ("calfmt.parse, numpy 'S'", lambda: calfmt.parse(as_bytes, fmt, width=width), args.reps),
            (f"calfmt.parse, str objects, {args.threads} threads",
             lambda: calfmt.parse(objects, fmt, width=width, threads=args.threads), args.reps),
            ("calfmt --parse, 1 job (file to ISO)", lambda: run_cli(1), args.reps),
            (f"calfmt --parse, {args.threads} jobs (file to ISO)", lambda: run_cli(args.threads), args.reps),
        ]
        for label, run, _ in contenders:
            got = run()
            if isinstance(got, bytes):
                if got != iso:
                    sys.exit(f"parse_batch: {label} on {name} writes other dates than the texts show")
            else:
                check(f"{label} on {name}", got.values if isinstance(got, pd.Series) else got, days)
        baseline = None
        for label, run, reps in contenders:
            seconds = median_time(run, reps)
            baseline = baseline or seconds
            rows.append((name, label, seconds, baseline / seconds))
            print(f"{name:11} {label:44} {seconds * 1000:9.1f} ms  {baseline / seconds:6.1f}x pandas", flush=True)

    if args.markdown:
        with open(args.markdown, "w") as out:
            out.write(f"| texts ({args.values:,}) | reader | time | faster than pandas |\n|---|---|---:|---:|\n")
            for name, label, seconds, ratio in rows:
                out.write(f"| {name} | {label} | {seconds * 1000:.0f} ms | {ratio:.1f}x |\n")


if __name__ == "__main__":
    main()
