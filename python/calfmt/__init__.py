"""calfmt: calendar values as fixed-width text, a whole column at a time.

    >>> import calfmt
    >>> calfmt.format(["2024-03-07"], "DTWKDATX")
    array(['       Thursday, 7 March 2024'], dtype='<U29')

Values are numpy datetime64 of any unit, integers or floats (days since
1960-01-01, or seconds for the timestamp formats DTWKDATX and DTDATE), Python
dates and datetimes, ISO date texts, or a pandas Series; NaT, NaN and None are
missing values. ``calfmt.formats()`` lists the formats; with pandas imported,
``series.calfmt.format(fmt)`` does the same as ``calfmt.format(series, fmt)``;
``calfmt.parse(texts, fmt)`` reads texts in a format back to datetime64[D]
(``series.calfmt.parse(fmt)`` for a Series);
``calfmt.dask.format`` maps over a Dask column's partitions.
"""
import functools
import numbers
import os
import sys

import numpy as np

from ._errors import CalfmtError, CalfmtValueError
from . import _calfmt, _values
from ._version import __version__

__all__ = ["format", "formats", "parse", "CalfmtError", "CalfmtValueError"]


# Formatters are kept for the next call with the same settings. The library
# holds a few dozen sets of names at once (a locale with stand-alone names
# takes two), so the cache stays well below that, and a formatter refused for
# the limit (others held by calls still running) is tried again once the
# cache has let go of its own.
# The library finds the modules and the ICU plugin by its own file's place,
# or reads $CALFMT_MODULES and $CALFMT_ICU_PLUGIN itself (absolute paths
# only: a relative one is refused there). The variables are only the key
# here, so that changing them opens a new formatter.
@functools.lru_cache(maxsize=8)
def _open(locale, missing, module_dir, icu_plugin):
    return _calfmt.Formatter(None, locale, missing)


def _open_within_limit(locale, missing, module_dir, icu_plugin):
    try:
        return _open(locale, missing, module_dir, icu_plugin)
    except CalfmtError as error:
        if error.status != "CALFMT_E_LIMIT":
            raise
        _open.cache_clear()
        return _open(locale, missing, module_dir, icu_plugin)


def _formatter(locale, missing):
    for name, value in (("locale", locale), ("missing", missing)):
        if value is not None and not isinstance(value, str):
            raise TypeError(f"{name} must be a str or None, not {type(value).__name__}")
        if value is not None and "\0" in value:
            raise ValueError(f"{name} must not hold a NUL character")
    # The folder the library would read from $CALFMT_MODULES, named here so
    # that a changed folder opens a new formatter.
    return _open_within_limit(locale, missing, os.environ.get("CALFMT_MODULES") or None,
                              os.environ.get("CALFMT_ICU_PLUGIN") or None)


def _format_id(formatter, fmt):
    if isinstance(fmt, bool) or not isinstance(fmt, (str, numbers.Integral)):
        raise TypeError(f"fmt must be a format name or a slot number, not {type(fmt).__name__}")
    if isinstance(fmt, str) and "\0" in fmt:
        raise ValueError("fmt must not hold a NUL character")
    return formatter.find(str(fmt))


def _width(info, width):
    if width is None:
        return info["default_width"]
    if isinstance(width, bool) or not isinstance(width, numbers.Integral):
        raise TypeError(f"width must be an int or None, not {type(width).__name__}")
    if not info["min_width"] <= width <= info["max_width"]:
        raise CalfmtError(f"CALFMT_E_WIDTH: width {width} is outside {info['name']}'s bounds "
                          f"{info['min_width']}..{info['max_width']}", "CALFMT_E_WIDTH")
    return int(width)


# More threads than this gain nothing on any machine calfmt runs on; a larger
# request is served with this many rather than refused.
_MAX_THREADS = 256


def _threads(threads):
    if threads is None:
        return 1
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral) or threads < 1:
        raise ValueError(f"threads must be a positive int or None, not {threads!r}")
    return int(min(threads, _MAX_THREADS))


def _series_values(series):
    """The values of a pandas Series as a numpy array calfmt reads."""
    import pandas as pd

    dtype = series.dtype
    if isinstance(dtype, pd.DatetimeTZDtype):
        return series.dt.tz_localize(None).to_numpy()  # the wall-clock time in the series' zone
    if isinstance(dtype, pd.PeriodDtype):
        return series.dt.start_time.to_numpy()
    if isinstance(dtype, pd.BooleanDtype):
        raise TypeError("calfmt cannot format booleans: give dates, date-times, ISO texts or numbers")
    if pd.api.types.is_extension_array_dtype(dtype) and pd.api.types.is_numeric_dtype(dtype):
        return series.to_numpy(dtype=np.float64, na_value=np.nan)
    if pd.api.types.is_extension_array_dtype(dtype):
        return series.to_numpy(dtype=object, na_value=None)
    return series.to_numpy()


def _is_series(values):
    pandas = sys.modules.get("pandas")
    return pandas is not None and isinstance(values, pandas.Series)


def _is_index(values):
    pandas = sys.modules.get("pandas")
    return pandas is not None and isinstance(values, pandas.Index)


def _unmasked(array):
    """A numpy masked array with its masked values made missing (NaN, NaT or None)."""
    if not np.ma.isMaskedArray(array):
        return array
    kind = array.dtype.kind
    if kind in "iuf":
        return np.ma.filled(array.astype(np.float64), np.nan)
    if kind == "M":
        return np.ma.filled(array, np.datetime64("NaT"))
    return _objects_unmasked(array)


def _objects_unmasked(array):
    """A masked array as objects, None where masked (np.ma.filled takes None for its default)."""
    objects = np.ma.getdata(array).astype(object)
    objects[np.ma.getmaskarray(array)] = None
    return objects


def _as_array(values):
    if isinstance(values, np.ndarray):
        return _unmasked(values)
    if isinstance(values, (list, tuple)):
        # As objects: numpy would turn [1, "2024-03-07"] into texts and hide the mix.
        array = np.empty(len(values), dtype=object)
        array[:] = values
        return array
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(values, (pandas.DataFrame, pandas.Index)):
        if isinstance(values, pandas.Index):
            return _series_values(values.to_series())
        raise TypeError("calfmt.format takes one column: pass frame['name'], not the DataFrame")
    return np.asarray(values)


def _failure_message(values_flat, index, status, count, label=None):
    value = values_flat[index]
    where = f"value {index}" if label is None else f"value at index {label!r}"
    if status == "NOT_A_VALUE":
        text = f"{where} ({value!r}) is not a date, a date-time or a number"
    else:
        text = f"{where} ({value!r}) could not be shown in full: {status}"
    if count > 1:
        text += f" (and {count - 1} more value{'s' if count > 2 else ''})"
    return text


def format(values, fmt, width=None, locale=None, missing=None, threads=None, errors="raise", as_bytes=False):
    """Renders `values` in the format `fmt` (a name such as "DTWKDATX" or
    "day_month_year_slash", or a slot number).

    width: the field width; None is the format's default width in `locale`.
    locale: an ICU locale name ("de_DE") for the names; None is English.
    missing: the text a missing value shows at the field's right end (".").
    threads: render with up to this many threads (None: one; at most 256).
    errors: "raise" raises CalfmtValueError when a value cannot be shown in
      full (out of range, asterisks, a text that is no date); "mask" returns
      a numpy masked array, or a Series with None, where values failed.
    as_bytes: fixed-width bytes ('S') instead of str.

    Values that are masked in a numpy masked array are missing. An infinity
    or a number beyond a double is out of range.

    Returns a numpy array of str ('U<width>') of the values' shape, a str for
    one value, for a pandas Series a Series of str with the same index, or
    for a pandas Index an Index of str. A CalfmtValueError for a Series names
    the first failed value by its index label.
    """
    if errors not in ("raise", "mask"):
        raise ValueError(f'errors must be "raise" or "mask", not {errors!r}')
    formatter = _formatter(locale, missing)
    format_id = _format_id(formatter, fmt)
    info = formatter.info(format_id)
    field_width = _width(info, width)
    thread_count = _threads(threads)

    series = values if _is_series(values) else None
    array = _series_values(series) if series is not None else _as_array(values)
    unit = _values.SECONDS if info["unit"] == "seconds" else _values.DAYS
    prepared = _values.prepare(array, unit)
    output = "S" if as_bytes else "O" if series is not None else "U"
    rendered, mask, count, first, status = _calfmt.render(
        formatter, format_id, field_width, prepared.array, prepared.kind, unit, prepared.ticks_per_day,
        prepared.tick_count, prepared.unreadable, output, errors == "mask", thread_count)
    if count and errors == "raise":
        name = _calfmt.status_name(status)
        name = "NOT_A_VALUE" if name == "not a value" else name
        flat = series.to_numpy() if series is not None else array.reshape(-1)
        label = series.index[first] if series is not None else None
        raise CalfmtValueError(_failure_message(flat, first, name, count, label), name,
                               first if series is None else label, count)

    if series is not None:
        import pandas as pd

        if mask is not None and count:
            rendered = rendered.astype(object, copy=False)
            rendered[mask] = None
        return pd.Series(rendered, index=series.index, name=series.name, copy=False)
    if _is_index(values):
        import pandas as pd

        if mask is not None and count:
            rendered = rendered.astype(object)
            rendered[mask] = None
        return pd.Index(rendered, name=values.name, dtype=object)
    if array.ndim == 0:
        return None if mask is not None and mask[0] else rendered[0].item()
    if rendered.shape != array.shape:
        rendered = rendered.reshape(array.shape)  # else the array itself, which owns its data
    if mask is not None:
        return np.ma.masked_array(rendered, mask=mask.reshape(array.shape))
    return rendered


def formats(locale=None):
    """Every format: id, slot, module, name, width bounds, default width (in
    `locale`), maximum decimals and the unit of its values ("days" or
    "seconds"). A pandas DataFrame when pandas can be imported, else a list
    of dicts."""
    formatter = _formatter(locale, None)
    records = [formatter.info(i) for i in range(_calfmt.format_count())]
    try:
        import pandas as pd
    except ImportError:
        return records
    return pd.DataFrame.from_records(records)


from ._parse import parse  # noqa: E402  (it uses the helpers above)
from . import _pandas  # noqa: E402  (the Series accessor, once pandas is imported)

_pandas.register_when_imported()
