"""Grouped horizontal bars on a logarithmic scale, written as SVG by hand
(standard library only), for the plots of report.py and columns.py."""
import math
from dataclasses import dataclass
from html import escape


@dataclass(frozen=True)
class Layout:
    """Where things stand, in pixels."""
    bar_h: int      # one bar and the space below it
    gap: int        # between two groups
    left: int       # the axis; group titles end here
    width: int      # of the plot area
    label_w: int    # room right of the plot area for the longest bar's label
    top: int        # the first bar
    axis_top: int   # where the axis starts
    label_dy: int   # a bar's label baseline below the bar's top
    foot: int       # below the last group, for the ticks


def bars_svg(groups, *, title, colours, label, tick, lo, hi, layout):
    """groups: [(group title, [(key, ns), ...]), ...]; colours[key] fills a
    bar, label(key, ns) writes the text beside it, tick(t) a tick's text;
    lo..hi the axis range, each bar shown at lo at least."""
    L = layout

    def x(ns):
        return L.left + L.width * math.log(max(ns, lo) / lo) / math.log(hi / lo)

    height = L.top + sum(len(b) * L.bar_h + L.gap for _, b in groups) + L.foot
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{L.left + L.width + L.label_w}" height="{height}" '
           'font-family="sans-serif" font-size="11">',
           '<rect width="100%" height="100%" fill="white"/>',
           f'<text x="{L.left}" y="18" font-size="13">{escape(title)}</text>']
    y = L.top
    for text, bars in groups:
        out.append(f'<text x="{L.left - 8}" y="{y + len(bars) * L.bar_h / 2 + 4}" text-anchor="end" '
                   f'font-weight="bold">{escape(text)}</text>')
        for key, ns in bars:
            w = max(1.0, x(ns) - L.left)
            out.append(f'<rect x="{L.left}" y="{y}" width="{w:.1f}" height="{L.bar_h - 2}" fill="{colours[key]}"/>')
            out.append(f'<text x="{L.left + w + 4:.1f}" y="{y + L.label_dy}">{escape(label(key, ns))}</text>')
            y += L.bar_h
        y += L.gap
    axis = y - L.gap + 6
    out.append(f'<line x1="{L.left}" y1="{L.axis_top}" x2="{L.left}" y2="{axis}" stroke="#444"/>')
    out.append(f'<line x1="{L.left}" y1="{axis}" x2="{L.left + L.width}" y2="{axis}" stroke="#444"/>')
    t10 = lo
    while t10 <= hi:
        for step in (1, 3):
            t = t10 * step
            if t <= hi:
                out.append(f'<line x1="{x(t):.1f}" y1="{axis}" x2="{x(t):.1f}" y2="{axis + 4}" stroke="#444"/>')
                out.append(f'<text x="{x(t):.1f}" y="{axis + 16}" text-anchor="middle">{tick(t)}</text>')
        t10 *= 10
    out.append("</svg>")
    return "\n".join(out) + "\n"
