#!/usr/bin/env python3
"""Turns a format_bench JSON run into the tables and plot of docs/performance.md.

    report.py RUN.json [--markdown OUT.md] [--svg OUT.svg]

Every figure is the median of the run's repetitions (CPU time per value), and
every ratio is taken between two benchmarks of the same run. Standard library
only: the plot is written as SVG by hand.
"""
import argparse
import json
import math
import sys

import svg_plot

# Digit dates: at most 1.5x their floor; every other routine at most 2x.
DIGIT_SLOTS = set(range(3, 10)) | set(range(14, 21)) | set(range(42, 49))
# The peer texts, their module benchmark and how much faster the module must be
# than strftime and {fmt}.
PEER_TEXTS = [
    ("dd/mm/yyyy", "module/calbasic/3/w10", 2.5),
    ("yyyy-mm-dd", "module/calbasic/42/w10", 2.5),
    ("dd-Mon-yyyy", "module/calbasic/1/w11", None),
    ("weekday-date", "module/calbasic/33/w29", 2.0),
]
PEERS = ["strftime", "put_time", "fmt", "date"]
TARGET_PEERS = ("strftime", "fmt")


def medians(run):
    """name -> (median CPU ns per value, label)."""
    out = {}
    for b in run["benchmarks"]:
        if b.get("error_occurred"):
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        out[name] = (b["cpu_time"] * scale, b.get("label", ""))
    return out


# The column API renders this many values per benchmark iteration (column_api.h).
COLUMN_VALUES = 4096
COLUMN_TARGET = 1.2


def column_rows(m):
    """(name, routine label, column ns per value, routine ns per value, ratio)."""
    rows = []
    for name, (ns, label) in sorted(m.items()):
        if not name.startswith("column/"):
            continue
        routine = m.get("module/" + name[len("column/"):])
        per_value = ns / COLUMN_VALUES
        rows.append((name[len("column/"):], label, per_value, routine[0] if routine else None,
                     per_value / routine[0] if routine else None))
    return rows


def routine_rows(m):
    rows = []
    for name, (ns, label) in m.items():
        if not name.startswith("module/"):
            continue
        _, module, slot, width = name.split("/")
        floor = m.get("floor/" + name[len("module/"):])
        if floor is None:
            continue
        ratio = ns / floor[0]
        slot_number = int(slot) if slot.isdigit() else None
        limit = 1.5 if slot_number in DIGIT_SLOTS and module == "calbasic" else 2.0
        rows.append((module, slot_number or 0, slot, label, width[1:], ns, floor[0], ratio, limit))
    rows.sort(key=lambda r: (r[0] != "calbasic", r[0], r[1], int(r[4])))
    return rows


def peer_rows(m):
    rows = []
    for text, module_name, target in PEER_TEXTS:
        module = m.get(module_name)
        peers = {p: m.get(f"peer/{p}/{text}", (None, ""))[0] for p in PEERS}
        rows.append((text, module_name, module[0] if module else None, peers, target))
    return rows


def fmt_ns(ns):
    return "n/a" if ns is None else (f"{ns:.1f}" if ns < 100 else f"{ns:.0f}")


def markdown(m, context):
    lines = []
    if context:
        lines.append(f"Run of {context.get('date', '?')} on {context.get('num_cpus', '?')} CPUs at "
                     f"{context.get('mhz_per_cpu', '?')} MHz; medians of "
                     f"{context.get('repetitions', '?')} repetitions, CPU time per value; load average "
                     f"{' / '.join(f'{x:.2f}' for x in context.get('load_avg', []))} (1 / 5 / 15 minutes) "
                     f"as the run began.")
        lines.append("")
    lines.append("| text | calfmt ns | " + " | ".join(f"{p} ns" for p in PEERS) +
                 " | strftime / calfmt | {fmt} / calfmt | target |")
    lines.append("|---|---:|" + "---:|" * len(PEERS) + "---:|---:|---|")
    for text, module_name, module, peers, target in peer_rows(m):
        ratios = [peers[p] / module if module and peers[p] else None for p in TARGET_PEERS]
        if target is None:
            verdict = "-"
        elif module is None:
            verdict = "MISSING: no timing of the routine"
        else:
            verdict = ("met" if all(r is not None and r >= target for r in ratios) else "NOT met") + f" (>= {target}x)"
        lines.append(f"| {text} ({module_name.split('/', 1)[1]}) | {fmt_ns(module)} | " +
                     " | ".join(fmt_ns(peers[p]) for p in PEERS) + " | " +
                     " | ".join("n/a" if r is None else f"{r:.2f}x" for r in ratios) + f" | {verdict} |")
    lines.append("")
    lines.append("| module | slot | routine | width | ns | floor ns | routine / floor | target |")
    lines.append("|---|---:|---|---:|---:|---:|---:|---|")
    for module, _, slot, label, width, ns, floor, ratio, limit in routine_rows(m):
        verdict = ("met" if ratio <= limit else "NOT met") + f" (<= {limit}x)"
        lines.append(f"| {module} | {slot} | {label} | {width} | {fmt_ns(ns)} | {fmt_ns(floor)} | "
                     f"{ratio:.2f}x | {verdict} |")
    columns = column_rows(m)
    if columns:
        lines.append("")
        lines.append("libcalfmt's column API (one thread) per value, beside the routine's own cost:")
        lines.append("")
        lines.append("| format | routine | width | column ns | calfmt ns | column / routine | target |")
        lines.append("|---|---|---:|---:|---:|---:|---|")
        for key, label, ns, routine, ratio in columns:
            fmt_key, width = key.rsplit("/w", 1)
            verdict = "-" if ratio is None else ("met" if ratio <= COLUMN_TARGET else "NOT met") + f" (<= {COLUMN_TARGET}x)"
            shown = "-" if ratio is None else f"{ratio:.2f}x"
            lines.append(f"| {fmt_key} | {label} | {width} | {fmt_ns(ns)} | {fmt_ns(routine)} | {shown} | {verdict} |")
    locales = locale_rows(m)
    if locales:
        lines.append("")
        lines.append("The column API in other locales, per value, beside English (fields beyond ASCII are turned "
                     "into UTF-8), and that turn alone per field:")
        lines.append("")
        lines.append("| locale | format | width | column ns | English ns | difference ns |")
        lines.append("|---|---|---:|---:|---:|---:|")
        for locale, key, ns, english in locales:
            fmt_key, width = key.rsplit("/w", 1)
            diff = "-" if english is None else fmt_ns(ns - english)
            lines.append(f"| {locale} | {fmt_key} | {width} | {fmt_ns(ns)} | {fmt_ns(english)} | {diff} |")
        for name, (ns, _) in sorted(m.items()):
            if name.startswith("utf8/"):
                _, locale, width = name.split("/")
                lines.append(f"| {locale} | UTF-8 turn alone | {width[1:]} | {fmt_ns(ns / COLUMN_VALUES)} | - | - |")
    return "\n".join(lines) + "\n"


def locale_rows(m):
    """(locale, format key, column ns per value, English column ns per value or None)."""
    rows = []
    for name, (ns, _) in sorted(m.items()):
        if not name.startswith("locale/"):
            continue
        _, locale, rest = name.split("/", 2)
        module, slot, _ = rest.split("/")
        english = next((v[0] / COLUMN_VALUES for k, v in m.items()
                        if k.startswith(f"column/{module}/{slot}/w")), None)
        rows.append((locale, rest, ns / COLUMN_VALUES, english))
    return rows


COLOURS = {"calfmt": "#1b7837", "floor": "#a6dba0", "strftime": "#2166ac", "put_time": "#92c5de",
           "fmt": "#b2182b", "date": "#f4a582"}
LAYOUT = svg_plot.Layout(bar_h=14, gap=18, left=120, width=520, label_w=90, top=34, axis_top=30, label_dy=10, foot=40)


def svg(m):
    """Grouped horizontal bars: cost per value of each text, calfmt (and its
    floor) against the peers, on a logarithmic scale (the peers span two
    orders of magnitude)."""
    groups = []
    for text, module_name, module, peers, _ in peer_rows(m):
        floor = m.get("floor/" + module_name[len("module/"):], (None, ""))[0]
        bars = [("calfmt", module), ("floor", floor)] + [(p, peers[p]) for p in PEERS]
        groups.append((text, [(k, v) for k, v in bars if v is not None]))
    values = [v for _, bars in groups for _, v in bars]
    lo = 10.0
    hi = 10 ** math.ceil(math.log10(max(values + [lo * 10])))
    return svg_plot.bars_svg(groups, title="Cost per value in ns (CPU time, median; log scale)", colours=COLOURS,
                             label=lambda key, ns: f"{key} {ns:.0f}", tick=lambda t: f"{t:.0f}",
                             lo=lo, hi=hi, layout=LAYOUT)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("run")
    parser.add_argument("--markdown")
    parser.add_argument("--svg")
    args = parser.parse_args()
    with open(args.run) as f:
        run = json.load(f)
    m = medians(run)
    context = dict(run.get("context", {}))
    reps = [b.get("repetitions") for b in run["benchmarks"] if b.get("repetitions")]
    context["repetitions"] = max(reps) if reps else 1
    text = markdown(m, context)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(text)
    if args.svg:
        with open(args.svg, "w") as f:
            f.write(svg(m))
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
