#!/usr/bin/env python3
"""calfmt's column doors against the column engines DuckDB and Polars, on the
same dates, in one run.

    columns.py DRIVER CALFMT PACKAGE_DIR NODE_MODULES WORK_DIR [--values N ...] [--threads T ...]
               [--rounds R] [--markdown OUT.md] [--svg OUT.svg]

DRIVER is build/bench/columns_driver (libcalfmt's column calls), CALFMT the
calfmt binary (its batch path: a file of ISO dates or of texts in, a field or
an ISO date a line out, as a whole process), PACKAGE_DIR the Python package
(build/python), NODE_MODULES where npm installed @duckdb/node-api and
nodejs-polars (bench/columns/package.json). WORK_DIR gets the inputs.

For each count of values N: random days of 1900..2099 (one seed for every
count), as int32 days, ISO dates and dd/mm/yyyy and ddMMMyyyy texts. Every
contender renders them as dd/mm/yyyy, yyyy-mm-dd, ddMMMyyyy (upper-case, as
calfmt writes it) and the weekday date ("Thursday, March 7, 2024"), and reads
the dd/mm/yyyy and ddMMMyyyy texts back to days, on each thread count T.
Before anything is timed, every case's results (every value up to a million,
beyond that every k-th) are compared with libcalfmt's on one thread, and
those with the ISO dates the inputs were made from; a mismatch ends the run.
Then R rounds, every case once a round in an order shuffled anew; the figure
of a case is its median, ns per value. The load average is taken before
every round.

Workers: the C driver, a Python process with the package (calfmt.format to
numpy 'S', numpy 'U' and a pandas Series of str; calfmt.parse of 'S' texts
and of a Series of str), and one Node process per thread count (DuckDB with
that many threads, Polars with POLARS_MAX_THREADS at it). Each times its own
call; calfmt's batch path is timed as a whole process writing to /dev/null.
"""
import argparse
import datetime
import math
import os
import random
import statistics
import subprocess
import sys
import time

import svg_plot

HERE = os.path.dirname(os.path.abspath(__file__))

# what: (label, calfmt format, width)
RENDERS = {
    "dmy": ("dd/mm/yyyy", 3, 10),
    "iso": ("yyyy-mm-dd", 42, 10),
    "mon": ("ddMMMyyyy", 1, 9),
    "wkd": ("weekday date", 33, 29),
}
PARSES = {
    "pdmy": ("parse dd/mm/yyyy", 3, 10, "dmy"),
    "pmon": ("parse ddMMMyyyy", 1, 9, "mon"),
}
OPERATIONS = list(RENDERS) + list(PARSES)

# Contenders: key -> (worker, case prefix, label, renders?, parses?)
CONTENDERS = {
    "whole": ("driver", "whole", "C column call", True, True),
    "blocks": ("driver", "blocks", "C, blocks of 4,096", True, True),
    "S": ("python", "S", "Python 'S'", True, True),
    "U": ("python", "U", "Python 'U'", True, False),
    "Series": ("python", "Series", "Python Series", True, True),
    "cli": ("cli", "cli", "calfmt batch (process)", True, True),
    "duckdb": ("node", "duckdb", "DuckDB", True, True),
    "polars": ("node", "polars", "Polars", True, True),
}
CALFMT_KINDS = ("whole", "S", "U", "Series")  # the result types the targets name
REFERENCE = "whole"

# Targets against DuckDB (DuckDB's time / calfmt's): one thread, eight.
RENDER_TARGET_1 = {"whole": 2.0, "S": 2.0, "U": 1.5, "Series": 1.5}
RENDER_TARGET_N = 1.5
PARSE_TARGET = 3.0
# A whole-column call is as fast per value as blocks of 4,096 within this (the rounds' noise).
WHOLE_TOLERANCE = 1.05
CHECK_LIMIT = 1_000_000  # values compared one by one; beyond, every k-th


# ---------------------------------------------------------------- inputs

def write_inputs(work, n):
    """days.N.i32 (int32 days since 1970), iso.N.txt, dmy.N.txt and mon.N.txt
    (a text and a line end each), made with numpy alone."""
    import numpy as np

    paths = {k: os.path.join(work, f"{k}.{n}.{'i32' if k == 'days' else 'txt'}") for k in ("days", "iso", "dmy", "mon")}
    if all(os.path.exists(p) for p in paths.values()):
        return paths
    rng = np.random.default_rng(1)
    dates = np.datetime64("1900-01-01", "D") + rng.integers(0, 73049, n)
    year = dates.astype("M8[Y]").astype(np.int64) + 1970
    month_start = dates.astype("M8[M]")
    month = month_start.astype(np.int64) % 12 + 1
    day = (dates - month_start).astype(np.int64) + 1

    def text(parts):
        columns = []
        for part in parts:
            if isinstance(part, bytes):
                columns.append(np.frombuffer(part * n, np.uint8).reshape(n, len(part)))
            else:
                value, digits = part
                columns.append(np.stack([(value // 10 ** k % 10 + 48).astype(np.uint8)
                                         for k in range(digits - 1, -1, -1)], axis=1))
        return np.concatenate(columns + [np.full((n, 1), 10, np.uint8)], axis=1).tobytes()

    names = np.frombuffer(b"JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC", np.uint8).reshape(12, 3)
    with open(paths["days"], "wb") as out:
        out.write(dates.astype(np.int64).astype("<i4").tobytes())
    with open(paths["iso"], "wb") as out:
        out.write(text([(year, 4), b"-", (month, 2), b"-", (day, 2)]))
    with open(paths["dmy"], "wb") as out:
        out.write(text([(day, 2), b"/", (month, 2), b"/", (year, 4)]))
    mon = text([(day, 2), b"MMM", (year, 4)])
    mon = np.frombuffer(mon, np.uint8).reshape(n, 10).copy()
    mon[:, 2:5] = names[month - 1]
    with open(paths["mon"], "wb") as out:
        out.write(mon.tobytes())
    return paths


def sampled_lines(path, step):
    with open(path, "rb") as f:
        return b"".join(line for i, line in enumerate(f) if i % step == 0)


# ---------------------------------------------------------------- workers

class Worker:
    """A process that answers one line per command line (bench/columns_driver.cpp says how)."""

    def __init__(self, name, argv, env=None):
        self.name = name
        self.process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)

    def ask(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if not answer:
            sys.exit(f"columns.py: the {self.name} worker ended (asked: {line})")
        if answer.startswith("error"):
            sys.exit(f"columns.py: {self.name}: {line}: {answer[6:]}")
        return answer

    def close(self):
        try:
            self.process.stdin.write("quit\n")
            self.process.stdin.close()
        except OSError:
            pass
        self.process.wait(timeout=60)


class Cli:
    """calfmt's batch path: a whole process per run."""

    def __init__(self, calfmt, work):
        self.calfmt, self.work, self.n = calfmt, work, 0

    def argv(self, what, threads):
        if what in RENDERS:
            _, slot, width = RENDERS[what]
            return [self.calfmt, "-f", str(slot), "-w", str(width), "-j", str(threads), "--no-progress",
                    os.path.join(self.work, f"iso.{self.n}.txt")]
        _, slot, width, texts = PARSES[what]
        return [self.calfmt, "--parse", "-f", str(slot), "-w", str(width), "-j", str(threads), "--no-progress",
                os.path.join(self.work, f"{texts}.{self.n}.txt")]

    def ask(self, line):
        words = line.split()
        if words[0] == "load":
            self.n = int(words[2])
            return "ok"
        what, threads = words[1].split(":")[1], int(words[2])
        if words[0] == "time":
            start = time.perf_counter_ns()
            subprocess.run(self.argv(what, threads), stdout=subprocess.DEVNULL, check=True)
            return f"ns {time.perf_counter_ns() - start}"
        step, path = int(words[3]), words[4]
        with subprocess.Popen(self.argv(what, threads), stdout=subprocess.PIPE) as child, open(path, "wb") as out:
            for i, line_out in enumerate(child.stdout):
                if i % step == 0:
                    out.write(line_out.strip(b" \n") + b"\n")
        if child.returncode != 0:
            sys.exit(f"columns.py: {' '.join(self.argv(what, threads))} exited {child.returncode}")
        return "ok"

    def close(self):
        pass


# ---------------------------------------------------------------- the Python worker

def python_worker(package):
    """The Python package's cases, on the commands of the other workers."""
    sys.path.insert(0, package)
    import calfmt
    import numpy as np
    import pandas as pd

    column = {}

    def load(work, n):
        column.clear()
        days = np.fromfile(os.path.join(work, f"days.{n}.i32"), dtype="<i4")
        column["dates"] = days.astype("M8[D]")
        column["series"] = pd.Series(column["dates"].astype("M8[ns]"))  # pandas holds dates as nanoseconds
        for name, width in (("dmy", 10), ("mon", 9)):
            lines = np.fromfile(os.path.join(work, f"{name}.{n}.txt"), dtype=f"S{width + 1}")
            column[name + "_S"] = lines.astype(f"S{width}")  # the line end cut away
            column[name + "_Series"] = pd.Series(np.char.decode(column[name + "_S"], "ascii").astype(object))

    def run(kind, what, threads):
        if what in RENDERS:
            _, slot, width = RENDERS[what]
            values = column["series"] if kind == "Series" else column["dates"]
            return calfmt.format(values, slot, width=width, threads=threads, as_bytes=kind == "S")
        _, slot, width, texts = PARSES[what]
        return calfmt.parse(column[f"{texts}_{kind}"], slot, width=width, threads=threads)

    def shown(result, what, step):
        values = result.to_numpy() if isinstance(result, pd.Series) else result
        values = values[::step]
        if what in PARSES:
            return [str(v) for v in np.datetime_as_string(values.astype("M8[D]"), unit="D")]
        if values.dtype.kind == "S":
            values = np.char.decode(values, "utf-8")
        return [str(v).strip(" ") for v in values]

    for line in sys.stdin:
        words = line.split()
        try:
            if words[0] == "quit":
                break
            if words[0] == "load":
                load(words[1], int(words[2]))
                answer = "ok"
            else:
                kind, what = words[1].split(":")
                threads = int(words[2])
                start = time.perf_counter_ns()
                result = run(kind, what, threads)
                elapsed = time.perf_counter_ns() - start
                if words[0] == "check":
                    with open(words[4], "w") as out:
                        out.write("".join(f"{v}\n" for v in shown(result, what, int(words[3]))))
                    answer = "ok"
                else:
                    answer = f"ns {elapsed}"
                result = None
        except Exception as e:  # noqa: BLE001 -- the message goes back to the orchestrator
            answer = "error " + " ".join(f"{type(e).__name__}: {e}".split())
        sys.stdout.write(answer + "\n")
        sys.stdout.flush()


# ---------------------------------------------------------------- the run

def cases(threads):
    out = []
    for key, (worker, prefix, _, renders, parses) in CONTENDERS.items():
        for what in OPERATIONS:
            if (what in RENDERS and renders) or (what in PARSES and parses):
                for t in threads:
                    out.append((key, what, t))
    return out


def worker_of(workers, key, t):
    name = CONTENDERS[key][0]
    return workers[(name, t)] if name == "node" else workers[name]


def check_all(workers, all_cases, work, n, inputs):
    """Every case's results against libcalfmt's on one thread, and those
    against the dates the inputs were made from."""
    step = max(1, math.ceil(n / CHECK_LIMIT))
    ref_dir = os.path.join(work, "results")
    os.makedirs(ref_dir, exist_ok=True)
    reference = {}
    for what in OPERATIONS:
        path = os.path.join(ref_dir, f"{REFERENCE}.{what}.1.{n}")
        worker_of(workers, REFERENCE, 1).ask(f"check {REFERENCE}:{what} 1 {step} {path}")
        with open(path, "rb") as f:
            reference[what] = f.read()
    truth = {what: sampled_lines(inputs[source], step)
             for what, source in (("iso", "iso"), ("dmy", "dmy"), ("mon", "mon"), ("pdmy", "iso"), ("pmon", "iso"))}
    for what, expected in truth.items():
        if reference[what] != expected:
            sys.exit(f"columns.py: libcalfmt's {what} gives other texts than the inputs were made from")
    for key, what, t in all_cases:
        path = os.path.join(ref_dir, f"{key}.{what}.{t}.{n}")
        worker_of(workers, key, t).ask(f"check {CONTENDERS[key][1]}:{what} {t} {step} {path}")
        with open(path, "rb") as f:
            got = f.read()
        if got != reference[what]:
            mine, theirs = reference[what].split(b"\n"), got.split(b"\n")
            first = next((i for i, (a, b) in enumerate(zip(mine, theirs)) if a != b), min(len(mine), len(theirs)))
            sys.exit(f"columns.py: {CONTENDERS[key][2]} {what} on {t} threads, {n:,} values: result {first * step} is "
                     f"{theirs[first] if first < len(theirs) else b'(none)'!r}, libcalfmt wrote "
                     f"{mine[first] if first < len(mine) else b'(none)'!r}")
    return step


def measure(workers, all_cases, n, rounds, seed):
    times = {case: [] for case in all_cases}
    loads = []
    rng = random.Random(seed)
    for r in range(rounds):
        loads.append(os.getloadavg()[0])
        order = list(all_cases)
        rng.shuffle(order)
        for key, what, t in order:
            answer = worker_of(workers, key, t).ask(f"time {CONTENDERS[key][1]}:{what} {t}")
            times[(key, what, t)].append(int(answer.split()[1]) / n)
        print(f"  {n:,} values: round {r + 1} of {rounds} done (load {loads[-1]:.2f})", flush=True)
    return {case: statistics.median(v) for case, v in times.items()}, loads


# ---------------------------------------------------------------- the report

def fmt_ns(ns):
    return "-" if ns is None else (f"{ns:.1f}" if ns < 100 else f"{ns:.0f}")


def label_of(what):
    return RENDERS[what][0] if what in RENDERS else PARSES[what][0]


def verdicts(m, what, n, t):
    """(ratios against DuckDB by calfmt kind, whole / blocks, the targets' words)."""
    duck = m.get(("duckdb", what, n, t))
    ratios = {k: duck / m[(k, what, n, t)] if duck and m.get((k, what, n, t)) else None for k in CALFMT_KINDS}
    whole, blocks = m.get(("whole", what, n, t)), m.get(("blocks", what, n, t))
    split = whole / blocks if whole and blocks else None
    missed = []
    for k, ratio in ratios.items():
        if ratio is None:
            continue
        need = PARSE_TARGET if what in PARSES else RENDER_TARGET_1[k] if t == 1 else RENDER_TARGET_N
        if ratio < need:
            missed.append(f"{CONTENDERS[k][2]} {ratio:.2f}x < {need}x")
    if split is not None and split > WHOLE_TOLERANCE:
        missed.append(f"whole {split:.2f}x blocks")
    return ratios, split, missed


def markdown(m, sizes, threads, rounds, loads, start_load, started):
    lines = [f"Run of {started} on {os.cpu_count()} CPUs; medians of {rounds} rounds, every case once a round in a "
             f"shuffled order; ns per value (wall time of the call; calfmt's batch path: of the whole process). "
             f"Load average at the start {' / '.join(f'{x:.2f}' for x in start_load)} (1 / 5 / 15 minutes); "
             f"before the rounds (1 minute) " +
             "; ".join(f"{n:,} values {min(l):.2f}..{max(l):.2f}" for n, l in loads.items()) + ".", ""]
    keys = list(CONTENDERS)
    lines.append("| operation | values | threads | " + " | ".join(CONTENDERS[k][2] for k in keys) + " |")
    lines.append("|---|---:|---:|" + "---:|" * len(keys))
    for what in OPERATIONS:
        for n in sizes:
            for t in threads:
                lines.append(f"| {label_of(what)} | {n:,} | {t} | " +
                             " | ".join(fmt_ns(m.get((k, what, n, t))) for k in keys) + " |")
    lines += ["", "DuckDB's time over calfmt's (above 1: calfmt is faster), the targets (one thread: the C call "
              f"and 'S' {RENDER_TARGET_1['whole']}x, 'U' and Series {RENDER_TARGET_1['U']}x; {max(threads)} threads: "
              f"{RENDER_TARGET_N}x for each; parsing {PARSE_TARGET}x), and the whole-column call against blocks of "
              f"4,096 (at most {WHOLE_TOLERANCE}x):", ""]
    lines.append("| operation | values | threads | " + " | ".join(f"DuckDB / {CONTENDERS[k][2]}" for k in CALFMT_KINDS) +
                 " | Polars / C | whole / blocks | targets |")
    lines.append("|---|---:|---:|" + "---:|" * (len(CALFMT_KINDS) + 2) + "---|")
    for what in OPERATIONS:
        for n in sizes:
            for t in threads:
                ratios, split, missed = verdicts(m, what, n, t)
                polars, whole = m.get(("polars", what, n, t)), m.get(("whole", what, n, t))
                lines.append(f"| {label_of(what)} | {n:,} | {t} | " +
                             " | ".join("-" if r is None else f"{r:.2f}x" for r in ratios.values()) +
                             f" | {'-' if not (polars and whole) else f'{polars / whole:.1f}x'}"
                             f" | {'-' if split is None else f'{split:.2f}x'}"
                             f" | {'met' if not missed else 'NOT met: ' + '; '.join(missed)} |")
    return "\n".join(lines) + "\n"


COLOURS = {"whole": "#1b7837", "S": "#5aae61", "U": "#a6dba0", "Series": "#d9f0d3", "cli": "#762a83",
           "duckdb": "#2166ac", "polars": "#b2182b"}
LAYOUT = svg_plot.Layout(bar_h=12, gap=14, left=200, width=480, label_w=170, top=40, axis_top=32, label_dy=9, foot=42)


def svg(m, n, threads):
    """Grouped horizontal bars, ns per value on a log scale, at N values:
    each operation on each thread count, calfmt's doors against the engines."""
    groups = []
    for what in OPERATIONS:
        for t in threads:
            bars = [(k, m.get((k, what, n, t))) for k in COLOURS]
            groups.append((f"{label_of(what)}, {t} thread{'s' if t > 1 else ''}", [(k, v) for k, v in bars if v]))
    values = [v for _, bars in groups for _, v in bars]
    lo = 10 ** math.floor(math.log10(min(values))) if values else 1.0
    hi = 10 ** math.ceil(math.log10(max(values))) if values else 10.0
    hi = max(hi, lo * 10)
    return svg_plot.bars_svg(groups, title=f"ns per value at {n:,} values (median; log scale)", colours=COLOURS,
                             label=lambda key, ns: f"{CONTENDERS[key][2]} {fmt_ns(ns)}", tick=lambda t: f"{t:g}",
                             lo=lo, hi=hi, layout=LAYOUT)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--python-worker", help=argparse.SUPPRESS)
    args, rest = parser.parse_known_args()
    if args.python_worker:
        return python_worker(args.python_worker)
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("driver")
    parser.add_argument("calfmt")
    parser.add_argument("package_dir")
    parser.add_argument("node_modules")
    parser.add_argument("work_dir")
    parser.add_argument("--values", type=int, nargs="+", default=[1_000_000, 10_000_000])
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 8])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--markdown")
    parser.add_argument("--svg")
    args = parser.parse_args(rest)

    started = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    start_load = os.getloadavg()
    os.makedirs(args.work_dir, exist_ok=True)
    work = os.path.abspath(args.work_dir)
    node_env = dict(os.environ, NODE_PATH=os.path.abspath(args.node_modules))
    workers = {
        "driver": Worker("C driver", [os.path.abspath(args.driver)]),
        "python": Worker("Python", [sys.executable, os.path.abspath(__file__), "--python-worker",
                                    os.path.abspath(args.package_dir)]),
        "cli": Cli(os.path.abspath(args.calfmt), work),
    }
    for t in args.threads:
        workers[("node", t)] = Worker(f"Node ({t} threads)", ["node", os.path.join(HERE, "columns", "peers.cjs"), str(t)],
                                      dict(node_env, POLARS_MAX_THREADS=str(t)))
    print(f"bench-columns: {args.rounds} rounds; load average {' / '.join(f'{x:.2f}' for x in start_load)}",
          flush=True)
    all_cases = cases(args.threads)
    medians, loads = {}, {}
    try:
        for n in args.values:
            inputs = write_inputs(work, n)
            for worker in workers.values():
                worker.ask(f"load {work} {n}")
            step = check_all(workers, all_cases, work, n, inputs)
            print(f"  {n:,} values: every result agrees" + (f" (every {step}th compared)" if step > 1 else ""),
                  flush=True)
            figures, loads[n] = measure(workers, all_cases, n, args.rounds, seed=n)
            for (key, what, t), ns in figures.items():
                medians[(key, what, n, t)] = ns
    finally:
        for worker in workers.values():
            worker.close()
    text = markdown(medians, args.values, args.threads, args.rounds, loads, start_load, started)
    sys.stdout.write(text)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(text)
    if args.svg:
        with open(args.svg, "w") as f:
            f.write(svg(medians, max(args.values), args.threads))


if __name__ == "__main__":
    main()
