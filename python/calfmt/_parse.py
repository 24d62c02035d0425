"""calfmt.parse: texts in one of calfmt's formats read back to their days.

The texts go to libcalfmt as they are ('S' and 'U' arrays as fixed-width
records, str and bytes objects read in place): no Python runs per text.
"""
import numbers

import numpy as np

from ._errors import CalfmtValueError
from . import _calfmt, _values
from . import _format_id, _formatter, _is_index, _is_series, _objects_unmasked, _threads, _width

_ERRORS = ("raise", "mask", "coerce")
# Far beyond the calendar's years either way, and far inside a 32-bit year.
_PIVOT_BOUND = 1_000_000


def _pivot(pivot):
    if pivot is None:
        return 0
    if isinstance(pivot, bool) or not isinstance(pivot, numbers.Integral):
        raise TypeError(f"pivot must be an int (the first year of the window) or None, not {type(pivot).__name__}")
    if not -_PIVOT_BOUND < pivot < _PIVOT_BOUND or pivot == 0:
        raise ValueError(f"pivot {pivot} is no year a two-digit year could fall after")
    return int(pivot)


def _series_texts(series):
    """A pandas Series of texts as a flat array libcalfmt reads: objects, with
    pandas' own missing values as they are."""
    import pandas as pd

    dtype = series.dtype
    if pd.api.types.is_extension_array_dtype(dtype):
        return series.to_numpy(dtype=object, na_value=None)
    return series.to_numpy()


def _flat_texts(texts):
    """(flat array, shape, is one value) for what the caller handed in."""
    if isinstance(texts, (str, bytes)):
        array = np.empty(1, dtype=object)
        array[0] = texts
        return array, (), True
    if isinstance(texts, (list, tuple)):
        array = np.empty(len(texts), dtype=object)
        array[:] = texts
        return array, array.shape, False
    if np.ma.isMaskedArray(texts):
        texts = _objects_unmasked(texts)  # masked texts are missing
    array = np.asarray(texts)
    if array.dtype.kind not in "SUO":
        raise TypeError(f"calfmt.parse reads texts (str, bytes, numpy 'U', 'S' or object arrays), "
                        f"not {array.dtype}")
    shape = array.shape
    flat = array.reshape(-1)
    if flat.dtype.kind == "U":
        flat = np.require(flat, dtype=flat.dtype.newbyteorder("="), requirements=["C", "A"])
    else:
        flat = np.require(flat, requirements=["C"])
    return flat, shape, array.ndim == 0


# pandas before 2 holds nanoseconds only, and checks day by day what it is
# handed in another unit; days within its range are handed over as
# nanoseconds (numpy's conversion, whole-array), the others left to pandas.
_NS_FIRST, _NS_LAST = np.datetime64("1677-09-22", "D"), np.datetime64("2262-04-10", "D")


def _for_pandas(days, bounds, coerce=False):
    if bounds is None or (_NS_FIRST.astype(np.int64) <= bounds[0] and bounds[1] <= _NS_LAST.astype(np.int64)):
        return days.astype("M8[ns]")
    if coerce:
        # Days pandas' nanoseconds cannot hold are coerced to NaT as well.
        held = days.copy()
        held[(held < _NS_FIRST) | (held > _NS_LAST)] = np.datetime64("NaT")
        return held.astype("M8[ns]")
    return days


def _bounds(days):
    """(first, last) of the days that are not NaT, as int64 days since 1970, or None."""
    ticks = days.view(np.int64)
    held = ticks[~np.isnat(days)]
    return (int(held.min()), int(held.max())) if held.size else None


def _stripped(texts):
    """Which of `texts` have no blank at either end (a field with its blanks taken away)."""
    if texts.dtype.kind in "SU":
        blank = b" " if texts.dtype.kind == "S" else " "
        return (texts == np.char.strip(texts, blank)) & (np.char.str_len(texts) > 0)
    return np.array([isinstance(t, (str, bytes)) and len(t) > 0 and t == t.strip(b" " if isinstance(t, bytes) else " ")
                     for t in texts], dtype=bool)


def _gives_no_day(statuses):
    return (statuses != 0) & (statuses != 1)  # neither a day nor the missing-value text


def _status_code(status):
    return _calfmt.parse_status_name(status).upper().replace(" ", "_").replace("-", "")


def _failure(flat, statuses, count, first, labels=None):
    status = int(statuses[first])
    where = f"text {first}" if labels is None else f"text at index {labels[first]!r}"
    text = f"{where} ({flat[first]!r}) gives no day: {_calfmt.parse_status_name(status)}"
    if count > 1:
        text += f" (and {count - 1} more text{'s' if count > 2 else ''})"
    return CalfmtValueError(text, _status_code(status), first if labels is None else labels[first], count)


def parse(texts, fmt, width=None, pivot=None, lenient=None, locale=None, missing=None, threads=None,
          errors="raise"):
    """Reads texts shown in the format `fmt` back to their days.

    texts: a str or bytes, a list of them, a numpy 'U', 'S' or object array, or
      a pandas Series of texts. None, NaN, NaT, pandas' NA and the missing-value
      text (blanks around it) are missing: NaT.
    width: the width the texts were shown at; None reads each text at its own
      length where that is a width of the format, else the default width.
    pivot: the first year of the 100-year window a two-digit year falls in
      (None: 1950, so 1950..2049).
    lenient: True: blanks around a text and a few widths are tried in turn;
      False: each text is read as a whole field (blanks in front included);
      None (the default): as a whole field, and a text that does not read so
      is tried the lenient way: a text that is the field with its blanks
      taken away ('March 7, 2024') reads as the field does.
    locale: the ICU locale whose names the texts show ("de_DE"); None is English.
    missing: the missing-value text ("." by default).
    threads: parse with up to this many threads (None: one; at most 256).
    errors: "raise" raises CalfmtValueError (the status, the index and the text
      of the first text that gives no day, and how many); "coerce" gives NaT
      there, and for a Series also where pandas' nanoseconds cannot hold the
      day; "mask" returns a numpy masked array masked there (for a Series,
      NaT as with "coerce"). The error of a Series names the text by its
      index label.

    A text that names a period (a month, a quarter, a year) gives its first
    day; a text without a year takes the pivot window's first year that has
    it. Returns numpy datetime64[D] of the texts' shape, a numpy.datetime64
    for one text, for a pandas Index a DatetimeIndex, or for a Series a
    Series of datetime64 with its index
    (pandas before 2.0 holds 1677-09-22..2262-04-11 only and raises its
    OutOfBoundsDatetime for a day outside: parse series.to_numpy() then).
    """
    if errors not in _ERRORS:
        raise ValueError(f'errors must be "raise", "mask" or "coerce", not {errors!r}')
    formatter = _formatter(locale, missing)
    format_id = _format_id(formatter, fmt)
    field_width = 0 if width is None else _width(formatter.info(format_id), width)
    series = texts if _is_series(texts) or _is_index(texts) else None
    if series is not None:
        flat, shape, single = _series_texts(series), (len(series),), False
    else:
        flat, shape, single = _flat_texts(texts)

    def read(texts, lenient):
        return _calfmt.parse(formatter, format_id, field_width, _pivot(pivot), lenient, _threads(threads), texts,
                             _values._missing_objects())

    days, statuses, count, first, bounds = read(flat, bool(lenient))
    if count and lenient is None:
        # Texts that do not read as a whole field and have no blanks at
        # their ends are read again as the field with its blanks taken away.
        again = np.flatnonzero(_gives_no_day(statuses))
        again = again[_stripped(flat[again])]
        if again.size:
            days_again, statuses_again = read(flat[again], True)[:2]
            read_now = ~_gives_no_day(statuses_again)
            days[again[read_now]] = days_again[read_now]
            statuses[again[read_now]] = statuses_again[read_now]
            failed = np.flatnonzero(_gives_no_day(statuses))
            count, first = failed.size, (int(failed[0]) if failed.size else -1)
            bounds = _bounds(days)
    if count and errors == "raise":
        raise _failure(flat, statuses, count, first, None if series is None else series.index)

    if series is not None:
        import pandas as pd

        held = _for_pandas(days, bounds, coerce=errors != "raise")
        if _is_index(series):
            return pd.Index(held, name=series.name)
        return pd.Series(held, index=series.index, name=series.name)
    if single:
        return days[0]
    days = days.reshape(shape)
    if errors == "mask":
        return np.ma.masked_array(days, mask=_gives_no_day(statuses).reshape(shape))
    return days
