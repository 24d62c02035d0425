#!/usr/bin/env python3
"""calfmt's SQL functions against the engines' own, on 1 million dates.

    sql_bench.py BUILD_DIR [--values N] [--runs R] [--markdown OUT.md]

PostgreSQL: a server of its own (sql/postgresql/scratch_server.sh) with the
build's extension, a table of N dates spread over 1900..2099 and their
dd/mm/yyyy texts, frozen and analysed. Pairs measured:
calfmt_format(d, 'day_month_year_slash') against to_char(d, 'DD/MM/YYYY'),
calfmt_format(d, 'weekday_date') against to_char(d, 'FMDay, FMMonth FMDD, YYYY'),
calfmt_parse(t, 'day_month_year_slash') against to_date(t, 'DD/MM/YYYY'); each
serial and with 4 parallel workers (EXPLAIN checks that 4 are planned and
launched), first as the extension loads by default (each backend and each
parallel worker loads it and opens its formatter on its first call), then
with the server restarted with calfmt in shared_preload_libraries (the
postmaster opens the formatter, every process forked from it has it), the
table prewarmed into shared buffers before each. SQLite (Python's sqlite3 module with the build's extension): the
same dates as ISO texts, calfmt_format(d, 'day_month_year_slash') against
strftime('%d/%m/%Y', d).

Every pair's outputs are compared over the whole table first (calfmt's field
with its blanks in front taken off, for the weekday date). Each query is
count(f(x)) over the table, so the time is that of the query alone: the
engine's scan, the calls and the aggregate, nothing sent to the client. The
times are medians of R runs after one warm-up, the queries taken in a new
random order in each round, all rounds in one session; the scan alone
(count(x)) is shown beside them.
"""
import argparse
import os
import random
import re
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCRATCH = os.path.join(HERE, "..", "sql", "postgresql", "scratch_server.sh")
PAIRS = [  # (what, calfmt, peer, the two outputs compared)
    ("dd/mm/yyyy", "calfmt_format(d, 'day_month_year_slash')", "to_char(d, 'DD/MM/YYYY')",
     "calfmt_format(d, 'day_month_year_slash') IS DISTINCT FROM to_char(d, 'DD/MM/YYYY')"),
    ("weekday date", "calfmt_format(d, 'weekday_date')", "to_char(d, 'FMDay, FMMonth FMDD, YYYY')",
     "ltrim(calfmt_format(d, 'weekday_date')) IS DISTINCT FROM to_char(d, 'FMDay, FMMonth FMDD, YYYY')"),
    ("parse dd/mm/yyyy", "calfmt_parse(t, 'day_month_year_slash')", "to_date(t, 'DD/MM/YYYY')",
     "calfmt_parse(t, 'day_month_year_slash') IS DISTINCT FROM to_date(t, 'DD/MM/YYYY')"),
]
# (key, label) of each plan measured, as PostgreSQL loads the extension by
# default (on a backend's first call) and preloaded into the postmaster.
PLANS = [("serial", "serial"), ("parallel", "4 workers"),
         ("serial, preloaded", "serial, preloaded"), ("parallel, preloaded", "4 workers, preloaded")]
SERIAL = "SET max_parallel_workers_per_gather = 0;"
PARALLEL = ("SET max_parallel_workers_per_gather = 4; SET parallel_setup_cost = 0; SET parallel_tuple_cost = 0; "
            "SET min_parallel_table_scan_size = 0;")


class Server:
    def __init__(self, build, pg_config):
        self.pg_config = pg_config
        self.dir = tempfile.mkdtemp(prefix="calfmt-pg-bench.")
        # libcalfmt finds the modules of the build it lies in.
        out = subprocess.run([SCRATCH, "start", self.dir, os.path.join(build, "sql", "postgresql"), pg_config],
                             capture_output=True, text=True)
        if out.returncode != 0:
            self.stop()
            sys.exit(f"sql_bench.py: the server did not start:\n{out.stderr}")
        self.env = dict(os.environ, **dict(line.split("=", 1) for line in out.stdout.split()))
        bindir = subprocess.run([pg_config, "--bindir"], capture_output=True, text=True).stdout.strip()
        self.psql = os.path.join(bindir, "psql")

    def run(self, script):
        done = subprocess.run([self.psql, "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1"], input=script,
                              env=self.env, capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError(done.stderr)
        return done.stdout

    def preload(self, on):
        out = subprocess.run([SCRATCH, "preload", self.dir, "on" if on else "off", self.pg_config],
                             capture_output=True, text=True)
        if out.returncode != 0:
            raise RuntimeError(out.stderr)

    def stop(self):
        subprocess.run([SCRATCH, "stop", self.dir, self.pg_config], capture_output=True)


def postgresql(server, n, runs):
    """Medians by (plan, name): the plans serial and 4 workers, first as the
    extension is loaded by default (on a backend's first call), then preloaded
    into the postmaster."""
    fill(server, n)
    prewarm(server)
    medians = measure(server, runs, "")
    server.preload(True)
    prewarm(server)
    medians.update(measure(server, runs, ", preloaded"))
    return medians


def prewarm(server):
    """The table into shared buffers, before each set of plans: a sequential
    scan of a table larger than a quarter of shared_buffers reads through a
    small ring of buffers, so a table not in them already (after the restart
    that preloads the extension) would come from the OS cache on every scan."""
    server.run("CREATE EXTENSION IF NOT EXISTS pg_prewarm; SELECT pg_prewarm('dates');")


def fill(server, n):
    server.run(f"""
        CREATE EXTENSION calfmt;
        CREATE TABLE dates AS
          SELECT date '1900-01-01' + ((i::bigint * 7919) % 73049)::int AS d FROM generate_series(1, {n}) i;
        ALTER TABLE dates ADD COLUMN t text;
        UPDATE dates SET t = to_char(d, 'DD/MM/YYYY');
        ALTER TABLE dates SET (parallel_workers = 4);
        VACUUM (FREEZE, ANALYZE) dates;
    """)
    for what, _, _, differ in PAIRS:
        wrong = int(server.run(f"{SERIAL} SELECT count(*) FROM dates WHERE {differ}"))
        if wrong:
            sys.exit(f"sql_bench.py: {what}: {wrong} of {n} outputs differ ({differ})")
    plan = server.run(f"{PARALLEL} EXPLAIN (ANALYZE, COSTS OFF) SELECT count({PAIRS[0][1]}) FROM dates")
    planned, launched = (re.search(rf"Workers {w}: (\d+)", plan) for w in ("Planned", "Launched"))
    if not planned or not launched or (planned[1], launched[1]) != ("4", "4"):
        sys.exit(f"sql_bench.py: the parallel plan does not run 4 workers:\n{plan}")


def measure(server, runs, variant):
    """count(f(x)) over the table for every function and the scan alone
    (count(d)), serial and with 4 workers: one session, so the serial times
    are those of a backend that has its formatter; each parallel query starts
    its workers, and what they pay to get theirs is part of its time."""
    queries = [("scan", "d")] + [(f"{what}/{side}", expr) for what, calfmt, peer, _ in PAIRS
                                 for side, expr in (("calfmt", calfmt), ("peer", peer))]
    modes = ("serial", "parallel")
    rng = random.Random(26)
    rounds = []
    for _ in range(runs + 1):  # the first is a warm-up: the table comes into memory, the backend opens its formatter
        order = [(mode, name, expr) for mode in modes for name, expr in queries]
        rng.shuffle(order)
        rounds.append(order)
    script = "\\timing on\n" + "".join(f"{SERIAL if mode == 'serial' else PARALLEL}\nSELECT count({expr}) FROM dates;\n"
                                         for order in rounds for mode, _, expr in order)
    # \timing reports every statement, the SETs too; each SELECT is the last of its group.
    stamps = [float(m) for m in re.findall(r"^Time: ([\d.]+) ms", server.run(script), re.M)]
    per_query = split_times(stamps, [step for order in rounds for step in order])
    times = {(mode + variant, name): [] for mode in modes for name, _ in queries}
    for (mode, name, _), ms in list(zip([step for order in rounds for step in order], per_query))[len(rounds[0]):]:
        times[(mode + variant, name)].append(ms)
    return {key: statistics.median(values) for key, values in times.items()}


def split_times(stamps, order):
    """The SELECT's time of each (mode, name, expr) in `order`: the last stamp of its group of statements."""
    out, i = [], 0
    for mode, _, _ in order:
        statements = (1 if mode == "serial" else 4) + 1
        out.append(stamps[i + statements - 1])
        i += statements
    return out


def sqlite(build, n, runs):
    db = sqlite3.connect(":memory:")
    db.enable_load_extension(True)
    db.load_extension(os.path.join(build, "sql", "sqlite", "calfmt"))
    db.execute("CREATE TABLE dates (d TEXT)")
    db.execute(f"""INSERT INTO dates WITH RECURSIVE i(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM i WHERE x < {n})
                   SELECT date('1900-01-01', '+' || ((x * 7919) % 73049) || ' days') FROM i""")
    calfmt, peer = "calfmt_format(d, 'day_month_year_slash')", "strftime('%d/%m/%Y', d)"
    wrong = db.execute(f"SELECT count(*) FROM dates WHERE {calfmt} IS NOT {peer}").fetchone()[0]
    if wrong:
        sys.exit(f"sql_bench.py: SQLite: {wrong} of {n} outputs differ")
    queries = {"scan": "count(d)", "dd/mm/yyyy/calfmt": f"count({calfmt})", "dd/mm/yyyy/peer": f"count({peer})"}
    times = {name: [] for name in queries}
    rng = random.Random(26)
    for round_ in range(runs + 1):
        names = list(queries)
        rng.shuffle(names)
        for name in names:
            start = time.perf_counter()
            db.execute(f"SELECT {queries[name]} FROM dates").fetchone()
            if round_:
                times[name].append((time.perf_counter() - start) * 1000)
    return {name: statistics.median(values) for name, values in times.items()}


def markdown(pg, lite, n, runs, load):
    lines = [f"{n:,} dates; medians of {runs} runs (after one warm-up), milliseconds per query; "
             f"load average {load:.2f} as the run began.", "",
             "| engine | work | plan | calfmt | peer | peer's time | calfmt faster by | scan alone |",
             "|---|---|---|---:|---|---:|---:|---:|"]
    for mode, plan in PLANS:
        for what, calfmt, peer, _ in PAIRS:
            a, b = pg[(mode, f"{what}/calfmt")], pg[(mode, f"{what}/peer")]
            lines.append(f"| PostgreSQL | {what} | {plan} | {a:.0f} | `{peer}` | {b:.0f} | {b / a:.1f}x "
                         f"| {pg[(mode, 'scan')]:.0f} |")
    a, b = lite["dd/mm/yyyy/calfmt"], lite["dd/mm/yyyy/peer"]
    lines.append(f"| SQLite | dd/mm/yyyy | serial | {a:.0f} | `strftime('%d/%m/%Y', d)` | {b:.0f} | {b / a:.1f}x "
                 f"| {lite['scan']:.0f} |")
    lines += ["", "Without the scan (the time of the calls alone: query minus scan alone):", "",
              "| engine | work | plan | calfmt | peer | calfmt faster by |", "|---|---|---|---:|---:|---:|"]
    for mode, plan in PLANS:
        scan = pg[(mode, "scan")]
        for what, _, _, _ in PAIRS:
            a, b = pg[(mode, f"{what}/calfmt")] - scan, pg[(mode, f"{what}/peer")] - scan
            lines.append(f"| PostgreSQL | {what} | {plan} | {a:.0f} | {b:.0f} | {ratio(a, b)} |")
    a, b = lite["dd/mm/yyyy/calfmt"] - lite["scan"], lite["dd/mm/yyyy/peer"] - lite["scan"]
    lines.append(f"| SQLite | dd/mm/yyyy | serial | {a:.0f} | {b:.0f} | {ratio(a, b)} |")
    if any(line.endswith("| - |") for line in lines):
        lines += ["", "(-: the query took no longer than the scan alone, within the run-to-run spread of the "
                      "workers' start, so no ratio is shown.)"]
    return "\n".join(lines) + "\n"


def ratio(calfmt, peer):
    return f"{peer / calfmt:.1f}x" if calfmt > 0 and peer > 0 else "-"


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--values", type=int, default=1_000_000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--pg-config", default="pg_config")
    parser.add_argument("--markdown")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    load = os.getloadavg()[0]
    server = Server(build, args.pg_config)
    try:
        pg = postgresql(server, args.values, args.runs)
    finally:
        server.stop()
    lite = sqlite(build, args.values, args.runs)
    report = markdown(pg, lite, args.values, args.runs, load)
    print(report)
    if args.markdown:
        os.makedirs(os.path.dirname(os.path.abspath(args.markdown)), exist_ok=True)
        with open(args.markdown, "w") as f:
            f.write(report)


if __name__ == "__main__":
    main()
