"""Every kind of value calfmt.format takes reads as the same day or second.

The oracle for the numeric formats is Python's own strftime over a grid of
dates; the kinds of input are checked against each other."""
import datetime

import numpy as np
import pytest

import calfmt

DMY, ISO, STAMP = "day_month_year_slash", "year_month_day_dash", "DTDATE"

# Dates across the range: the first day, leap days, 1960's neighbours, far years.
GRID = [datetime.date(1582, 1, 1), datetime.date(1600, 2, 29), datetime.date(1899, 12, 31),
        datetime.date(1959, 12, 31), datetime.date(1960, 1, 1), datetime.date(1969, 12, 31),
        datetime.date(1970, 1, 1), datetime.date(2000, 2, 29), datetime.date(2024, 3, 7),
        datetime.date(2100, 3, 1), datetime.date(9999, 12, 31)]
DAY0 = datetime.date(1960, 1, 1)


def day_numbers(dates):
    return [(d - DAY0).days for d in dates]


def test_numeric_formats_match_strftime_over_the_grid():
    for fmt, pattern in ((DMY, "%d/%m/%Y"), (ISO, "%Y-%m-%d")):
        want = [d.strftime(pattern) for d in GRID]
        assert list(calfmt.format(GRID, fmt)) == want, fmt


@pytest.mark.parametrize("unit", ["Y", "M", "W", "D", "h", "m", "s", "ms", "us", "ns", "2D", "10ms", "ps", "fs", "as"])
def test_every_datetime64_unit_reads_the_day_it_falls_in(unit):
    # A moment late on a day (or the start of the unit's period) in that unit.
    moments = np.array(["1969-12-31T23:59:59.999", "1960-01-01", "2024-03-07T12:30", "NaT"], dtype="M8[ms]")
    if unit in ("ps", "fs", "as"):  # units that cannot reach 1960: hours around 1970 only
        moments = np.array(["1969-12-31T23:59:59.999", "1970-01-01T00:00:01", "NaT"], dtype="M8[ms]")
    values = moments.astype(f"M8[{unit}]")
    want = [str(np.datetime64(v, "D")) if not np.isnat(v) else "." for v in values]
    assert list(calfmt.format(values, ISO)) == [w.rjust(10) for w in want]


def test_seconds_formats_read_datetime64_to_the_second_before_midnight():
    # The last nanosecond of a day is the day, though its seconds since 1960
    # as a double round up to the next midnight.
    stamps = np.array(["1959-12-31T23:59:59.999999999", "1960-01-01T00:00:00", "2024-03-07T23:59:59.999999999"],
                      dtype="M8[ns]")
    days = ["1959-12-31", "1960-01-01", "2024-03-07"]
    assert list(calfmt.format(stamps, STAMP)) == list(calfmt.format(days, STAMP))
    assert list(calfmt.format([d + "T23:59:59.9999999999" for d in days], STAMP)) == list(calfmt.format(days, STAMP))
    # and a multiple of a unit far beyond int64 nanoseconds
    far = np.array(["9000-06-01T10:00"], dtype="M8[5m]")
    assert calfmt.format(far, STAMP)[0] == calfmt.format("9000-06-01", STAMP)


def test_the_kinds_of_value_agree():
    days = day_numbers(GRID)
    want = list(calfmt.format(np.array(days, dtype=np.int64), DMY))
    kinds = {
        "int32": np.array(days, dtype=np.int32),
        "float64": np.array(days, dtype=np.float64),
        "float32": np.array(days, dtype=np.float32),
        "big-endian float64": np.array(days, dtype=">f8"),
        "python ints": days,
        "python floats": [float(d) for d in days],
        "datetime64[D]": np.array(GRID, dtype="M8[D]"),
        "big-endian datetime64": np.array(GRID, dtype="M8[D]").astype(">M8[D]"),
        "dates": GRID,
        "datetimes": [datetime.datetime(d.year, d.month, d.day, 23, 59) for d in GRID],
        "ISO texts": [d.isoformat() for d in GRID],
        "ISO texts with times": [d.isoformat() + "T12:00:00Z" for d in GRID],
        "numpy U": np.array([d.isoformat() for d in GRID]),
        "numpy S": np.array([d.isoformat().encode() for d in GRID]),
        "bytes objects": [d.isoformat().encode() for d in GRID],
        "numpy scalars": [np.int64(d) for d in days],
        "datetime64 scalars": list(np.array(GRID, dtype="M8[D]")),
        "strided": np.repeat(np.array(days, dtype=np.float64), 2)[::2],
        "read-only": np.array(days, dtype=np.float64),
        "unaligned": np.frombuffer(b"\0" + np.array(days, dtype=np.float64).tobytes(), dtype=np.float64, offset=1),
        "unaligned datetime64": np.frombuffer(b"\0" + np.array(GRID, dtype="M8[D]").tobytes(), dtype="M8[D]", offset=1),
    }
    kinds["read-only"].flags.writeable = False
    assert not kinds["unaligned"].flags.aligned
    for name, values in kinds.items():
        assert list(calfmt.format(values, DMY)) == want, name


def test_timestamp_values_are_seconds_and_dates_are_midnight():
    cases = [  # value, as DTDATE at its default width (a two-digit year)
        (0, "01JAN60"), (86399.5, "01JAN60"), (-0.5, "31DEC59"), ((datetime.date(2024, 3, 7) - DAY0).days * 86400, "07MAR24"),
        ("2024-03-07 23:59:59.5", "07MAR24"), (datetime.datetime(2024, 3, 7, 23, 59, 59), "07MAR24"),
        (datetime.date(2024, 3, 7), "07MAR24"), (np.datetime64("2024-03-07T12", "h"), "07MAR24"),
    ]
    for value, want in cases:
        assert calfmt.format(value, STAMP).strip() == want, value


def test_missing_values_of_every_kind_show_the_missing_text():
    import pandas as pd

    for missing in (None, float("nan"), np.nan, pd.NaT, pd.NA, np.datetime64("NaT"), "", " . "):
        assert calfmt.format([missing, "2024-03-07"], ISO, missing="-").tolist() == ["         -", "2024-03-07"], missing
    assert calfmt.format(np.array([np.nan]), ISO).tolist() == ["         ."]


def test_shape_scalar_and_bytes():
    square = np.array([[0, 1], [2, 3]], dtype="M8[D]")
    shown = calfmt.format(square, ISO)
    assert shown.shape == (2, 2) and shown[1, 1] == "1970-01-04"
    assert calfmt.format("2024-03-07", ISO) == "2024-03-07"
    assert calfmt.format(["2024-03-07"], ISO, as_bytes=True).tolist() == [b"2024-03-07"]
    assert calfmt.format([], ISO).shape == (0,)


def test_width_and_threads_change_nothing_but_the_field():
    assert calfmt.format(["2024-03-07"], DMY, width=8).tolist() == ["07/03/24"]
    days = np.arange(-200000, 6700000, 7, dtype=np.float64)  # both ends out of range
    one = calfmt.format(days, DMY, errors="mask")
    many = calfmt.format(days, DMY, errors="mask", threads=8)
    assert np.array_equal(one.data, many.data) and np.array_equal(one.mask, many.mask)
    assert one.mask.any() and not one.mask.all()
