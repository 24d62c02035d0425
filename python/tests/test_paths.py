"""The three ways out of a render agree byte for byte: numpy 'U' fields
(widened as they are rendered), 'S' bytes, and a Series of str (each
distinct value rendered once and its str shared) -- for every format at
every width, over values that repeat, fail and are missing."""
import numpy as np
import pandas as pd
import pytest

import calfmt

DAY_GRID = np.concatenate([
    [-138062, -138061, -1, 0, 0.5, 23442, 6589335, 6589336, np.nan, -0.0],  # range ends, fractions, missing
    np.random.default_rng(7).integers(-138061, 6589336, 300),
]).astype(np.float64)


def grid(unit):
    values = DAY_GRID * 86400 + 43199.5 if unit == "seconds" else DAY_GRID  # noon and a half second
    return np.concatenate([values, values[::-1], values[::3]])  # every value met again later


def same_outputs(fmt, width, values, locale=None):
    shown = calfmt.format(values, fmt, width=width, locale=locale, errors="mask")
    series = calfmt.format(pd.Series(values), fmt, width=width, locale=locale, errors="mask")
    raw = calfmt.format(values, fmt, width=width, locale=locale, errors="mask", as_bytes=True)
    where = f"{fmt} width {width} locale {locale}"
    assert series.isna().tolist() == shown.mask.tolist() == raw.mask.tolist(), where
    fields = shown.data.tolist()
    decoded = [field.decode() for field in raw.data.tolist()]
    assert [d[:len(f)] for d, f in zip(decoded, fields)] == fields, where
    assert [s for s, m in zip(series.tolist(), shown.mask) if not m] == [f for f, m in zip(fields, shown.mask) if not m], where


def test_every_format_at_every_width():
    table = calfmt.formats()
    for record in table.itertuples():
        for width in range(record.min_width, record.max_width + 1):
            same_outputs(record.name, width, grid(record.unit))


@pytest.mark.parametrize("fmt", ["DTDATE", "month_name", "weekday_date", "day_month_abbrev_year"])
def test_names_beyond_ascii(fmt):
    record = calfmt.formats(locale="de_DE").set_index("name").loc[fmt if fmt.isupper() else "fmt_" + fmt]
    for width in (record.min_width, record.default_width, record.max_width):
        same_outputs(fmt, width, grid(record.unit), locale="de_DE")
    assert "MÄR" in calfmt.format(["2024-03-07"], "DTDATE", locale="de_DE")[0]


@pytest.mark.parametrize("size", [0, 1, 4095, 4096, 4097, 65535, 65536, 65537, 200001])
def test_column_sizes_around_the_render_stretches_and_blocks(size):
    # Distinct values past the first block, repeats after, a failure last.
    values = np.arange(size, dtype=np.float64) % 70000 - 20000
    if size:
        values[-1] = 1e9
    want = calfmt.format(values, "day_month_year_dash", errors="mask")
    for threads in (1, 3, 8, 10**6):
        shown = calfmt.format(values, "day_month_year_dash", errors="mask", threads=threads)
        series = calfmt.format(pd.Series(values), "day_month_year_dash", errors="mask", threads=threads)
        assert shown.data.tolist() == want.data.tolist() and shown.mask.tolist() == want.mask.tolist(), threads
        assert series.isna().tolist() == want.mask.tolist(), threads
        assert series.dropna().tolist() == want.compressed().tolist(), threads
    if size:
        with pytest.raises(calfmt.CalfmtValueError) as raised:
            calfmt.format(pd.Series(values), "day_month_year_dash", threads=3)
        assert (raised.value.index, raised.value.count) == (size - 1, 1)


def test_large_outputs_are_ordinary_arrays():
    # Outputs of a MB or more have memory of their own: they still own it,
    # grow and shrink in place keeping their fields, and free it when dropped.
    values = np.arange(300_000, dtype=np.float64) % 70000 - 20000
    small = calfmt.format(values[:1000], "day_month_year_dash").tolist()
    for as_bytes in (False, True):
        shown = calfmt.format(values, "day_month_year_dash", as_bytes=as_bytes)
        want = shown.tolist()
        assert shown.flags.owndata and shown.nbytes >= 1 << 20
        if hasattr(np.core.multiarray, "get_handler_name"):  # numpy 1.22 on: where the memory came from
            assert np.core.multiarray.get_handler_name(shown) == "calfmt_huge_pages"
        assert [f.decode() if as_bytes else f for f in want[:1000]] == small
        shown.resize(400_000, refcheck=False)
        assert shown[:300_000].tolist() == want and set(shown[300_000:].tolist()) == {shown.dtype.type()}
        shown.resize(1000, refcheck=False)
        assert shown.tolist() == want[:1000]
        del shown
    series = calfmt.format(pd.Series(values), "day_month_year_dash")
    assert series.to_numpy().flags.owndata and series.tolist()[:1000] == small


def test_a_missing_text_beyond_ascii_fills_the_width_in_characters():
    # Names within ASCII, a missing value's text beyond it: the field still
    # holds the width's characters, and as bytes the str's UTF-8.
    values = np.tile([np.nan, 0.0], 5000)
    shown = calfmt.format(values, "year_month_day_dash", missing="é")
    raw = calfmt.format(values, "year_month_day_dash", missing="é", as_bytes=True)
    assert shown[:2].tolist() == ["         é", "1960-01-01"]
    assert raw.dtype == np.dtype("S11")
    assert [field.decode() for field in raw.tolist()] == shown.tolist()


def test_series_values_outside_the_first_blocks_days():
    # The first block's whole days place the flat index of days; later days
    # far from them, times of day and -0 are found by their hash, and every
    # row shows what the array shows.
    near = np.arange(65536, dtype=np.float64) % 3000
    far = np.array([2_600_000, 2_600_000.5, -0.0, 0.0, -130_000, np.nan, 2_600_000, -0.0] * 300)
    values = np.concatenate([near, far, near[:5000]])
    want = calfmt.format(values, "day_month_year_dash", errors="mask")
    series = calfmt.format(pd.Series(values), "day_month_year_dash", errors="mask")
    assert series.isna().tolist() == want.mask.tolist()
    assert series.dropna().tolist() == want.compressed().tolist()
