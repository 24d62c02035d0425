#!/usr/bin/env python3
"""calfmt.format against pandas' .dt.strftime, a Python strftime loop and
numpy's datetime_as_string.

    python_bench.py PACKAGE_DIR [--values N] [--large M] [--threads T] [--reps R] [--markdown OUT.md]

PACKAGE_DIR holds the calfmt package (build/python). N and M random dates
from 1900 to 2099 as datetime64[ns] (a pandas Series and a numpy array);
every contender's output is compared with calfmt's before anything is timed.
Times are the best of R rounds in this process, each round running every
case once; peak memory is what one run
adds to the resident set of a fresh process that built the input first.
"""
import argparse
import os
import subprocess
import sys
import time

import numpy as np

DMY, ISO = "day_month_year_slash", "year_month_day_dash"
# name: (what, runs at the large size too)
CASES = {
    "calfmt dd/mm/yyyy -> Series": ("calfmt.format(series, DMY)", True),
    "pandas .dt.strftime dd/mm/yyyy": ("series.dt.strftime('%d/%m/%Y')", True),
    "strftime loop dd/mm/yyyy": ("[d.strftime('%d/%m/%Y') for d in dates]", False),
    "calfmt ISO -> Series": ("calfmt.format(series, ISO)", True),
    "pandas .dt.strftime ISO": ("series.dt.strftime('%Y-%m-%d')", True),
    "calfmt ISO -> numpy str": ("calfmt.format(array, ISO)", True),
    "numpy datetime_as_string": ("np.datetime_as_string(array, unit='D')", True),
    "calfmt ISO -> numpy str, T threads": ("calfmt.format(array, ISO, threads=THREADS)", True),
    "calfmt ISO -> Series, T threads": ("calfmt.format(series, ISO, threads=THREADS)", True),
}


def inputs(n):
    import pandas as pd

    rng = np.random.default_rng(1)
    array = (np.datetime64("1900-01-01", "D") + rng.integers(0, 73049, n)).astype("M8[ns]")
    series = pd.Series(array)
    return {"array": array, "series": series}


def namespace(n, threads):
    import calfmt
    import pandas as pd

    space = {"calfmt": calfmt, "np": np, "pd": pd, "DMY": DMY, "ISO": ISO, "THREADS": threads}
    space.update(inputs(n))
    return space


def run(expression, space):
    if "dates" in expression and "dates" not in space:
        space["dates"] = space["series"].dt.date.tolist()  # the loop's input, built outside its time
    return eval(expression, space)


def as_list(result):
    return result.tolist() if hasattr(result, "tolist") else list(result)


def check(n, threads):
    """Every contender writes what calfmt writes, value for value."""
    space = namespace(n, threads)
    for name, (expression, _) in CASES.items():
        got = as_list(run(expression, space))
        reference = as_list(run("calfmt.format(series, DMY)" if "dd/mm" in name else "calfmt.format(series, ISO)",
                                space))
        if got != reference:
            first = next(i for i, (a, b) in enumerate(zip(got, reference)) if a != b)
            sys.exit(f"{name}: value {first} is {got[first]!r}, calfmt wrote {reference[first]!r}")


def best_times(cases, space, reps):
    """Best of `reps` rounds, every case once per round: a change in the
    machine's load over the run touches every case alike."""
    best = {name: float("inf") for name in cases}
    for _ in range(reps):
        for name, expression in cases.items():
            start = time.perf_counter()
            run(expression, space)
            best[name] = min(best[name], time.perf_counter() - start)
    return best


def status_mib(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    raise KeyError(field)


def child(expression, n, threads):
    """Prints the MiB one run of `expression` adds to this process's peak
    resident set over what it held just before."""
    space = namespace(n, threads)
    if "dates" in expression:
        space["dates"] = space["series"].dt.date.tolist()
    with open("/proc/self/clear_refs", "w") as clear:
        clear.write("5")  # the peak starts again from the present resident set
    before = status_mib("VmRSS")
    run(expression, space)
    print(status_mib("VmHWM") - before)


def peak_memory(package, expression, n, threads):
    out = subprocess.run([sys.executable, os.path.abspath(__file__), package, "--child", expression, "--values", str(n),
                          "--threads", str(threads)], capture_output=True, text=True, check=True)
    return max(0.0, float(out.stdout.strip()))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("package")
    parser.add_argument("--values", type=int, default=1_000_000)
    parser.add_argument("--large", type=int, default=10_000_000)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--markdown")
    parser.add_argument("--child", help=argparse.SUPPRESS)
    args = parser.parse_args()
    sys.path.insert(0, args.package)
    if args.child:
        return child(args.child, args.values, args.threads)
    import calfmt
    import pandas as pd

    print(f"calfmt from {os.path.dirname(calfmt.__file__)}; Python {sys.version.split()[0]}, numpy {np.__version__}, "
          f"pandas {pd.__version__}; {os.cpu_count()} cores", flush=True)
    check(10_000, args.threads)
    rows = []
    for n in (args.values, args.large):
        space = namespace(n, args.threads)
        cases = {name: expression for name, (expression, large) in CASES.items() if n == args.values or large}
        times = best_times(cases, space, args.reps if n == args.values else max(1, args.reps - 1))
        for name, expression in cases.items():
            memory = peak_memory(args.package, expression, n, args.threads)
            label = name.replace("T threads", f"{args.threads} threads")
            rows.append((n, label, times[name], memory))
            print(f"{n:>10,} {label:<40} {times[name]:8.3f} s {times[name] / n * 1e9:8.1f} ns/value "
                  f"{memory:8.0f} MiB", flush=True)
        for ours, theirs in (("calfmt dd/mm/yyyy -> Series", "pandas .dt.strftime dd/mm/yyyy"),
                             ("calfmt ISO -> Series", "pandas .dt.strftime ISO"),
                             ("calfmt ISO -> numpy str", "numpy datetime_as_string"),
                             ("calfmt dd/mm/yyyy -> Series", "strftime loop dd/mm/yyyy"),
                             ("calfmt ISO -> numpy str, T threads", "calfmt ISO -> numpy str"),
                             ("calfmt ISO -> Series, T threads", "calfmt ISO -> Series")):
            if ours in times and theirs in times:
                label = f"{ours} vs {theirs}".replace("T threads", f"{args.threads} threads")
                rows.append((n, label, times[theirs] / times[ours], None))
                print(f"{n:>10,} {label:<70} {times[theirs] / times[ours]:7.1f}x", flush=True)
    if args.markdown:
        with open(args.markdown, "w") as out:
            out.write("| values | case | time (s) or speed-up | peak memory added (MiB) |\n|---:|---|---:|---:|\n")
            for n, label, value, memory in rows:
                shown = f"{value:.1f}x" if memory is None else f"{value:.3f}"
                out.write(f"| {n:,} | {label} | {shown} | {'' if memory is None else f'{memory:.0f}'} |\n")


if __name__ == "__main__":
    main()
