"""Turning what users hand calfmt.format into an array libcalfmt's render reads.

Every path ends in a contiguous 1-D array of one of four kinds, converted in
C or by numpy as a whole: float64 values in the format's unit, datetime64
ticks, fixed-width texts ('S' or 'U'), or float64 read from an object array.
"""
import numbers

import numpy as np

from . import _calfmt

DAYS, SECONDS = 0, 1
_DAYS_FROM_1960_TO_1970 = 3653

# Ticks per day of the datetime64 units read in C; coarser units become days
# and finer ones nanoseconds first (their whole range is a few hours of 1970).
_TICKS_PER_DAY = {
    "D": 1, "h": 24, "m": 1440, "s": 86400, "ms": 86400 * 10**3,
    "us": 86400 * 10**6, "ns": 86400 * 10**9, "ps": 86400 * 10**12,
}
_KIND_NAMES = ("a number", "a text", "a date")


class Prepared:
    """A flat array for the render and how it is read."""

    def __init__(self, kind, array, ticks_per_day=1, tick_count=1, unreadable=None):
        self.kind = kind
        self.array = array
        self.ticks_per_day = ticks_per_day
        self.tick_count = tick_count
        self.unreadable = unreadable


def _missing_objects():
    found = []
    try:
        import pandas
        found += [pandas.NaT, pandas.NA]
    except ImportError:
        pass
    return tuple(found)


def _native(flat, dtype=None):
    """`flat` as the render reads it: contiguous, aligned and in the machine's
    byte order (arrays from a buffer or a pickle may be none of these), copied
    only when it is not."""
    dtype = np.dtype(dtype or flat.dtype).newbyteorder("=")
    return np.require(flat, dtype=dtype, requirements=["C", "A"])


def _datetime64_ticks(flat):
    unit, count = np.datetime_data(flat.dtype)
    if unit not in _TICKS_PER_DAY:
        # Years, months and weeks start on a day; the finest units lie within
        # a few hours of 1970 and lose nothing a date shows as nanoseconds.
        unit, count = ("ns", 1) if unit in ("fs", "as") else ("D", 1)
        flat = flat.astype(f"M8[{unit}]")
    return Prepared("ticks", _native(flat), _TICKS_PER_DAY[unit], count)


def _other_object(unit):
    """Reads an object the C reader does not take itself (numpy scalars,
    other numbers) as (kind, value); kind -1 is a missing value."""

    def read(value):
        if isinstance(value, (bool, np.bool_)):
            raise TypeError(f"a boolean ({value!r}) is not a date, a date-time, a text or a number")
        if isinstance(value, np.datetime64):
            if np.isnat(value):
                return (-1, float("nan"))
            micro = int(value.astype("M8[us]").astype(np.int64))
            days = micro // (86400 * 10**6) + _DAYS_FROM_1960_TO_1970
            if unit == DAYS:
                return (2, float(days))
            return (2, days * 86400.0 + (micro % (86400 * 10**6)) / 1e6)
        if isinstance(value, numbers.Real):
            number = float(value)
            return (-1, number) if number != number else (0, number)
        raise TypeError(f"{type(value).__name__} ({value!r}) is not a date, a date-time, a text or a number")

    return read


def _objects(flat, unit):
    values, unreadable, first_of_kind = _calfmt.read_objects(flat, unit, _missing_objects(), _other_object(unit))
    present = [(index, kind) for kind, index in enumerate(first_of_kind) if index >= 0]
    if len(present) > 1:
        present.sort()
        described = " and ".join(f"value {index} is {_KIND_NAMES[kind]}" for index, kind in present)
        raise TypeError(f"the values mix kinds ({described}): give calfmt one kind of value at a time")
    return Prepared("doubles", values, unreadable=unreadable if unreadable.any() else None)


def prepare(array, unit):
    """A Prepared for `array` (any shape, flattened in C order) in `unit`."""
    kind = array.dtype.kind
    flat = array.reshape(-1)
    if kind == "M":
        return _datetime64_ticks(flat)
    if kind in "iuf":
        return Prepared("doubles", _native(flat, np.float64))
    if kind in "SU":
        return Prepared("bytes" if kind == "S" else "ucs4", _native(flat))
    if kind == "O":
        return _objects(_native(flat), unit)
    what = {"b": "booleans", "m": "durations (timedelta64)", "c": "complex numbers"}.get(kind, f"dtype {array.dtype}")
    raise TypeError(f"calfmt cannot format {what}: give dates, date-times, ISO texts or numbers")
