#!/usr/bin/env python3
"""Whole-process batch benchmark: calfmt against GNU date -f, gawk's strftime and Miller.

    batch.py CALFMT WORKDIR [--values N] [--large M] [--runs R] [--markdown OUT.md]

Writes N dates spread over 1900..2099, plain and as the middle column of a
CSV, as ISO dates (yyyy-mm-dd, which calfmt and date -f read), as days since
1960 and as seconds since 1970 (for gawk); checks that every tool writes the
same ISO dates byte for byte; then times whole processes in pairs
(A and B in turn, medians of R runs, ratios taken pair by pair). M values show that time grows
linearly and peak memory stays flat, calfmt --jobs 8 against one thread, and
--jobs 2 on two processors against one thread on one; the load average before
each run of threads is printed with it.
Then a CSV with a header and a `placed` column of ISO dates, plain and with
some fields quoted, goes through calfmt --csv --field placed and Miller's
strptime/strftime (skipped with a note where mlr is not installed).
"""
import argparse
import os
import random
import re
import shlex
import shutil
import subprocess
import statistics
import sys
import tempfile
import time

DAYS_BEFORE_1970 = 3653


def write_inputs(workdir, n, seed=1):
    """iso (yyyy-mm-dd), days (since 1960), epoch (seconds since 1970, for gawk)
    and the CSV forms iso_csv and epoch_csv (id,value,label)."""
    paths = {k: os.path.join(workdir, f"{k}.{n}") for k in ("iso", "days", "epoch", "iso_csv", "epoch_csv")}
    if all(os.path.exists(p) for p in paths.values()):
        return paths
    rng = random.Random(seed)
    with open(paths["iso"], "w") as iso, open(paths["days"], "w") as days, open(paths["epoch"], "w") as epoch, \
            open(paths["iso_csv"], "w") as iso_csv, open(paths["epoch_csv"], "w") as epoch_csv:
        for i in range(n):
            day = rng.randrange(-21914, -21914 + 73049)  # 1900-01-01 .. 2099-12-31
            seconds = (day - DAYS_BEFORE_1970) * 86400
            text = time.strftime("%Y-%m-%d", time.gmtime(seconds))
            iso.write(f"{text}\n")
            days.write(f"{day}\n")
            epoch.write(f"{seconds}\n")
            iso_csv.write(f"{i},{text},v{i % 97}\n")
            epoch_csv.write(f"{i},{seconds},v{i % 97}\n")
    return paths


def write_orders(workdir, n, seed=2):
    """orders.csv (id,placed,note with ISO dates) and orders_quoted.csv: the
    same records with every seventh date and every fifth note quoted (the
    notes then hold a comma or a doubled quote, so the quotes are needed)."""
    paths = {k: os.path.join(workdir, f"{k}.{n}.csv") for k in ("orders", "orders_quoted")}
    if all(os.path.exists(p) for p in paths.values()):
        return paths
    rng = random.Random(seed)
    with open(paths["orders"], "w") as plain, open(paths["orders_quoted"], "w") as quoted:
        plain.write("id,placed,note\n")
        quoted.write("id,placed,note\n")
        for i in range(n):
            y, m, d = rng.randrange(1900, 2100), rng.randrange(1, 13), rng.randrange(1, 29)
            placed = f"{y:04d}-{m:02d}-{d:02d}"
            plain.write(f"{i},{placed},n{i % 89}\n")
            q_placed = f'"{placed}"' if i % 7 == 0 else placed
            q_note = (f'"n, {i % 89}"' if i % 2 else f'"say ""{i % 89}"""') if i % 5 == 0 else f"n{i % 89}"
            quoted.write(f"{i},{q_placed},{q_note}\n")
    return paths


def miller_commands(calfmt, orders):
    """Miller against calfmt on the orders files: dd/mm/yyyy in place of the ISO date."""
    q = shlex.quote
    mlr = "mlr --csv put '$placed = strftime(strptime($placed, \"%Y-%m-%d\"), \"%d/%m/%Y\")'"
    return {
        "calfmt CSV by name": f"{q(calfmt)} -f 3 -j 1 --csv --field placed < {q(orders['orders'])}",
        "Miller CSV": f"{mlr} {q(orders['orders'])}",
        "calfmt quoted CSV": f"{q(calfmt)} -f 3 -j 1 --csv --field placed < {q(orders['orders_quoted'])}",
        "Miller quoted CSV": f"{mlr} {q(orders['orders_quoted'])}",
    }


def commands(calfmt, p):
    """name -> shell command writing the ISO dates of one input to standard output."""
    q = shlex.quote
    return {
        "calfmt": f"{q(calfmt)} -f 42 -j 1 < {q(p['iso'])}",
        "date -f": f"date -u -f {q(p['iso'])} +%F",
        "gawk": f"gawk '{{print strftime(\"%Y-%m-%d\", $1, 1)}}' {q(p['epoch'])}",
        "calfmt CSV": f"{q(calfmt)} -f 42 -j 1 -t , --field 2 < {q(p['iso_csv'])}",
        "gawk CSV": f"gawk -F, -v OFS=, '{{$2 = strftime(\"%Y-%m-%d\", $2, 1); print}}' {q(p['epoch_csv'])}",
        # date has no fields: the column is cut out, converted and pasted back.
        "date -f CSV": (f"cut -d, -f2 {q(p['iso_csv'])} | date -u -f - +%F | "
                        f"paste -d, {q(p['epoch_csv'] + '.ids')} - {q(p['epoch_csv'] + '.labels')}"),
    }


def prepare_csv_columns(p):
    for column, suffix in ((1, ".ids"), (3, ".labels")):
        target = p["epoch_csv"] + suffix
        if not os.path.exists(target):
            subprocess.run(f"cut -d, -f{column} {shlex.quote(p['epoch_csv'])} > {shlex.quote(target)}",
                           shell=True, check=True)


def check_same_output(cmds, workdir, groups=(("calfmt", "date -f", "gawk"), ("calfmt CSV", "gawk CSV", "date -f CSV"))):
    """Runs every command once; those of a group must agree byte for byte."""
    outputs = {}
    for name, cmd in cmds.items():
        out = os.path.join(workdir, "out." + re.sub(r"\W+", "_", name))
        subprocess.run(["bash", "-c", f"set -o pipefail; {cmd} > {shlex.quote(out)}"], check=True)
        with open(out, "rb") as f:
            outputs[name] = f.read()
    verdicts = []
    for group in groups:
        base = outputs[group[0]]
        for other in group[1:]:
            same = outputs[other] == base
            verdicts.append(f"{group[0]} and {other}: {'identical' if same else 'DIFFERENT'} "
                            f"({len(base)} bytes)")
            if not same:
                sys.exit(f"batch.py: {other} does not write what {group[0]} writes")
    return verdicts


GNU_TIME = "/usr/bin/time"


def run_once(cmd):
    """Wall seconds, cpu seconds (user + system) and peak MiB of one whole process.
    A process started from Python counts Python's own memory in its peak, so
    the peak comes from GNU time (a small parent) where it is installed."""
    with tempfile.NamedTemporaryFile("r") as peak_file, open(os.devnull, "wb") as null:
        argv = ["bash", "-c", "exec " + cmd]
        if os.path.exists(GNU_TIME):
            argv = [GNU_TIME, "-q", "-f", "%M", "-o", peak_file.name] + argv
        start = time.monotonic()
        child = subprocess.Popen(argv, stdout=null, stdin=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - start
        code = os.waitstatus_to_exitcode(status)
        if code not in (0, 1):
            sys.exit(f"batch.py: exit {code} from {cmd}")
        text = peak_file.read().split()
    peak_kib = int(text[-1]) if text else usage.ru_maxrss
    return {"wall": wall, "cpu": usage.ru_utime + usage.ru_stime, "peak": peak_kib / 1024}


def paired(a, b, runs):
    """Medians of A, B and of the ratio A/B taken pair by pair: A and B run in
    turn (after one warm-up each), so a drift in the machine's speed moves both
    halves of a pair alike."""
    run_once(a), run_once(b)
    pairs = [(run_once(a), run_once(b)) for _ in range(runs)]
    figures = {}
    for what in ("wall", "cpu", "peak"):
        figures[("A", what)] = statistics.median(x[what] for x, _ in pairs)
        figures[("B", what)] = statistics.median(y[what] for _, y in pairs)
        figures[("A/B", what)] = statistics.median(x[what] / y[what] for x, y in pairs)
    return figures


def miller_rows(calfmt, args):
    """calfmt against Miller on a CSV with a header, plain and quoted; a note when mlr is missing."""
    if shutil.which("mlr") is None:
        return ["Miller (mlr) is not installed: its rows are skipped (`make deps` installs it)."]
    orders = write_orders(args.workdir, args.values)
    cmds = miller_commands(calfmt, orders)
    lines = [f"{args.values:,} records id,placed,note to dd/mm/yyyy by the name of the date's field "
             "(quoted: every 7th date and every 5th note in quotes).", ""]
    lines += ["Output: " + "; ".join(check_same_output(
        cmds, args.workdir, (("calfmt CSV by name", "Miller CSV"), ("calfmt quoted CSV", "Miller quoted CSV")))) + ".",
        ""]
    lines += ["| calfmt | against | calfmt wall s | other wall s | other / calfmt |", "|---|---|---:|---:|---:|"]
    for mine, other in (("calfmt CSV by name", "Miller CSV"), ("calfmt quoted CSV", "Miller quoted CSV")):
        f = paired(cmds[mine], cmds[other], args.runs)
        lines.append(f"| {mine} | {other} | {f[('A', 'wall')]:.3f} | {f[('B', 'wall')]:.3f} | "
                     f"{1 / f[('A/B', 'wall')]:.1f}x |")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("calfmt")
    parser.add_argument("workdir")
    parser.add_argument("--values", type=int, default=1_000_000)
    parser.add_argument("--large", type=int, default=10_000_000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--markdown")
    args = parser.parse_args()
    os.makedirs(args.workdir, exist_ok=True)
    calfmt = os.path.abspath(args.calfmt)

    small = write_inputs(args.workdir, args.values)
    prepare_csv_columns(small)
    cmds = commands(calfmt, small)
    lines = [f"{args.values:,} dates read as yyyy-mm-dd (calfmt, date -f) or seconds (gawk) and written as "
             f"yyyy-mm-dd; whole processes, medians of {args.runs} paired runs (A and B in turn), one thread for "
             "calfmt.", ""]
    lines += ["Output: " + "; ".join(check_same_output(cmds, args.workdir)) + ".", ""]

    lines += ["| calfmt | against | calfmt wall s | other wall s | other / calfmt | target |",
              "|---|---|---:|---:|---:|---|"]
    targets = {"date -f": 20, "gawk": 5, "date -f CSV": 20, "gawk CSV": 5}
    for mine, other in (("calfmt", "date -f"), ("calfmt", "gawk"), ("calfmt CSV", "gawk CSV"),
                        ("calfmt CSV", "date -f CSV")):
        f = paired(cmds[mine], cmds[other], args.runs)
        ratio = 1 / f[("A/B", "wall")]
        target = targets[other]
        lines.append(f"| {mine} | {other} | {f[('A', 'wall')]:.3f} | {f[('B', 'wall')]:.3f} | {ratio:.1f}x | "
                     f"{'met' if ratio >= target else 'NOT met'} (>= {target}x) |")

    lines += [""] + miller_rows(calfmt, args)

    large = write_inputs(args.workdir, args.large)
    q = shlex.quote
    one_large = f"{q(calfmt)} -f 42 -j 1 < {q(large['days'])}"
    one_small = f"{q(calfmt)} -f 42 -j 1 < {q(small['days'])}"
    eight_large = f"{q(calfmt)} -f 42 -j 8 < {q(large['days'])}"
    f = paired(one_large, one_small, args.runs)
    lines += ["", "| calfmt, one thread | wall s | cpu s | peak MiB |", "|---|---:|---:|---:|",
              f"| {args.values:,} values | {f[('B', 'wall')]:.3f} | {f[('B', 'cpu')]:.3f} | {f[('B', 'peak')]:.1f} |",
              f"| {args.large:,} values | {f[('A', 'wall')]:.3f} | {f[('A', 'cpu')]:.3f} | {f[('A', 'peak')]:.1f} |",
              f"| ratio | {f[('A/B', 'wall')]:.2f} | {f[('A/B', 'cpu')]:.2f} | "
              f"{f[('A', 'peak')] / f[('B', 'peak')]:.2f} |"]
    load = os.getloadavg()[0]
    f = paired(eight_large, one_large, args.runs)
    speedup = 1 / f[("A/B", "wall")]
    lines += ["", f"`--jobs 8` on {args.large:,} values: {f[('A', 'wall')]:.3f} s against "
              f"{f[('B', 'wall')]:.3f} s with one thread, {speedup:.1f}x "
              f"({'met' if speedup >= 6 else 'NOT met'}, target >= 6x; load average {load:.2f} before the run)."]
    if shutil.which("taskset") is not None:
        load = os.getloadavg()[0]
        two = f"taskset -c 0,1 {q(calfmt)} -f 42 -j 2 < {q(large['days'])}"
        one = f"taskset -c 0 {q(calfmt)} -f 42 -j 1 < {q(large['days'])}"
        f = paired(two, one, args.runs)
        speedup = 1 / f[("A/B", "wall")]
        lines += ["", f"`--jobs 2` on processors 0 and 1 against one thread on processor 0: "
                  f"{f[('A', 'wall')]:.3f} s against {f[('B', 'wall')]:.3f} s, {speedup:.2f}x "
                  f"({'met' if speedup >= 1.8 else 'NOT met'}, target >= 1.8x; load average {load:.2f} "
                  "before the run)."]
    text = "\n".join(lines) + "\n"
    if args.markdown:
        with open(args.markdown, "w") as out:
            out.write(text)
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
