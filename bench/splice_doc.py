#!/usr/bin/env python3
"""Puts a benchmark report into a document, between its two marker lines.

    splice_doc.py DOC NAME REPORT.md

DOC holds the lines "<!-- NAME: begin -->" and "<!-- NAME: end -->"; what lies
between them is replaced by REPORT.md, word for word, and the rest of DOC is
left as it was. So docs/performance.md keeps its prose and each `make bench*`
run refreshes only its own tables. Standard library only.
"""
import sys


def splice(doc_text, name, report):
    begin, end = f"<!-- {name}: begin -->", f"<!-- {name}: end -->"
    lines = doc_text.splitlines(keepends=True)
    marks = [i for i, line in enumerate(lines) if line.strip() in (begin, end)]
    if len(marks) != 2 or lines[marks[0]].strip() != begin:
        raise ValueError(f"expected one line {begin!r} and after it one line {end!r}")
    body = report if report.endswith("\n") else report + "\n"
    return "".join(lines[:marks[0] + 1]) + body + "".join(lines[marks[1]:])


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    doc, name, report_path = sys.argv[1:]
    with open(report_path) as f:
        report = f.read()
    with open(doc) as f:
        text = f.read()
    try:
        text = splice(text, name, report)
    except ValueError as e:
        sys.exit(f"splice_doc.py: {doc}: {e}")
    with open(doc, "w") as f:
        f.write(text)
    print(f"{doc}: {name} tables refreshed from {report_path}")


if __name__ == "__main__":
    main()
