#!/usr/bin/env python3
"""calfmt.format against pandas' .dt.strftime, a Python strftime loop and
numpy's datetime_as_string.

    python_bench.py PACKAGE_DIR [--values N] [--large M] [--threads T] [--reps R] [--own-rounds K] [--markdown OUT.md]

PACKAGE_DIR holds the calfmt package (build/python). N and M random dates
from 1900 to 2099 as datetime64[ns] (a pandas Series and a numpy array);
every contender's output is compared with calfmt's before anything is timed.
Times are the best of R rounds in this process, each round running every
case once; peak memory is what one run
adds to the resident set of a fresh process that built the input first.

The module's own cost per value is measured in the same run: the
library's column loop on one thread over the same dates, already float64
days, into a buffer it has filled before. Each calfmt.format case on one
thread is shown against it -- numpy bytes ('S'), numpy str ('U') and a
Series of str -- as the best of K rounds of CPU time, every case once a round.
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
    "calfmt dd/mm/yyyy -> numpy bytes": ("calfmt.format(array, DMY, as_bytes=True)", True),
    "calfmt dd/mm/yyyy -> numpy str": ("calfmt.format(array, DMY)", True),
    "calfmt ISO -> numpy bytes": ("calfmt.format(array, ISO, as_bytes=True)", True),
    "module's own dd/mm/yyyy": ("OWN[DMY]()", True),
    "module's own ISO": ("OWN[ISO]()", True),
}
# calfmt.format's cases against the module's own loop over the same values.
AGAINST_OWN = {
    DMY: ("calfmt dd/mm/yyyy -> numpy bytes", "calfmt dd/mm/yyyy -> numpy str", "calfmt dd/mm/yyyy -> Series"),
    ISO: ("calfmt ISO -> numpy bytes", "calfmt ISO -> numpy str", "calfmt ISO -> Series"),
}
OWN_NAME = {DMY: "module's own dd/mm/yyyy", ISO: "module's own ISO"}


def inputs(n):
    import pandas as pd

    rng = np.random.default_rng(1)
    array = (np.datetime64("1900-01-01", "D") + rng.integers(0, 73049, n)).astype("M8[ns]")
    series = pd.Series(array)
    return {"array": array, "series": series}


def own_loop(array, fmt):
    """The module's own loop over `array`'s dates: a call that renders them,
    as float64 days since 1960, into the same 'S' buffer each time."""
    import calfmt

    formatter = calfmt._formatter(None, None)
    format_id = calfmt._format_id(formatter, fmt)
    width = formatter.info(format_id)["default_width"]
    days = (array.astype("M8[D]").astype(np.int64) + 3653).astype(np.float64)
    out = np.empty(len(days), dtype=f"S{formatter.field_bytes(width)}")

    def run():
        calfmt._calfmt.render_doubles(formatter, format_id, width, days, out)
        return out

    run()  # the buffer's pages mapped before any round
    return run


def namespace(n, threads):
    import calfmt
    import pandas as pd

    space = {"calfmt": calfmt, "np": np, "pd": pd, "DMY": DMY, "ISO": ISO, "THREADS": threads}
    space.update(inputs(n))
    space["OWN"] = {fmt: own_loop(space["array"], fmt) for fmt in (DMY, ISO)}
    return space


def run(expression, space):
    if "dates" in expression and "dates" not in space:
        space["dates"] = space["series"].dt.date.tolist()  # the loop's input, built outside its time
    return eval(expression, space)


def as_list(result):
    if isinstance(result, np.ndarray) and result.dtype.kind == "S":
        result = np.char.decode(result, "utf-8")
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


def best_cpu_times(names, space, rounds):
    """The cases against the module's own loop: best of `rounds` rounds of
    this process's CPU time (user and system, so the kernel's work of
    mapping fresh output memory counts), every case once per round. All run
    on one thread, and CPU time leaves out the waits of a loaded machine."""
    best = {name: float("inf") for name in names}
    for _ in range(rounds):
        for name in names:
            start = time.process_time()
            run(CASES[name][0], space)
            best[name] = min(best[name], time.process_time() - start)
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
    parser.add_argument("--own-rounds", type=int, default=9, help="rounds of the cases against the module's own")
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
            # The module's own loop is a yardstick, not a contender: no memory of its own to show.
            memory = peak_memory(args.package, expression, n, args.threads) if "OWN" not in expression else None
            label = name.replace("T threads", f"{args.threads} threads")
            rows.append((n, label, f"{times[name]:.3f}", memory))
            shown = "" if memory is None else f"{memory:8.0f} MiB"
            print(f"{n:>10,} {label:<40} {times[name]:8.3f} s {times[name] / n * 1e9:8.1f} ns/value {shown}",
                  flush=True)
        for ours, theirs in (("calfmt dd/mm/yyyy -> Series", "pandas .dt.strftime dd/mm/yyyy"),
                             ("calfmt ISO -> Series", "pandas .dt.strftime ISO"),
                             ("calfmt ISO -> numpy str", "numpy datetime_as_string"),
                             ("calfmt dd/mm/yyyy -> Series", "strftime loop dd/mm/yyyy"),
                             ("calfmt ISO -> numpy str, T threads", "calfmt ISO -> numpy str"),
                             ("calfmt ISO -> Series, T threads", "calfmt ISO -> Series")):
            if ours in times and theirs in times:
                label = f"{ours} vs {theirs}".replace("T threads", f"{args.threads} threads")
                rows.append((n, label, f"{times[theirs] / times[ours]:.1f}x", None))
                print(f"{n:>10,} {label:<70} {times[theirs] / times[ours]:7.1f}x", flush=True)
        names = [name for fmt, ours in AGAINST_OWN.items() for name in (OWN_NAME[fmt],) + ours]
        cpu = best_cpu_times(names, space, args.own_rounds)
        for fmt, ours in AGAINST_OWN.items():
            own = cpu[OWN_NAME[fmt]]
            for name in ours:
                label = f"{name}: CPU per value against the module's own"
                rows.append((n, label, f"{cpu[name] / own:.2f}x ({cpu[name] / n * 1e9:.1f} vs {own / n * 1e9:.1f} ns)",
                             None))
                print(f"{n:>10,} {label:<70} {cpu[name] / n * 1e9:6.1f} vs {own / n * 1e9:5.1f} ns/value "
                      f"{cpu[name] / own:5.2f}x", flush=True)
    if args.markdown:
        with open(args.markdown, "w") as out:
            out.write("| values | case | time (s), speed-up or cost against the module's own | "
                      "peak memory added (MiB) |\n|---:|---|---:|---:|\n")
            for n, label, shown, memory in rows:
                out.write(f"| {n:,} | {label} | {shown} | {'' if memory is None else f'{memory:.0f}'} |\n")

if __name__ == "__main__":
    main()
