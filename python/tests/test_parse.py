"""calfmt.parse: every input kind reads back what calfmt.format shows, with
NaT for missing texts; bad texts raise with their status and text, or are
coerced or masked; a Series keeps its index; the options are checked."""
import numpy as np
import pandas as pd
import pytest

import calfmt

SLASH = "day_month_year_slash"
DAYS = np.arange(np.datetime64("1600-01-01"), np.datetime64("2400-01-01"), 97)


@pytest.mark.parametrize("fmt, width, days", [
    (SLASH, None, DAYS),
    ("day_month_abbrev_year", None, DAYS),
    ("year_month_day_dash", None, DAYS),
    ("DTDATE", None, np.arange(np.datetime64("1950-01-01"), np.datetime64("2050-01-01"), 37)),
    (SLASH, 8, np.arange(np.datetime64("1950-01-01"), np.datetime64("2050-01-01"), 37)),
])
@pytest.mark.parametrize("as_kind", ["U", "S", "O", "list"])
def test_rendered_texts_read_back_as_every_input_kind(fmt, width, days, as_kind):
    values = days.astype("M8[s]") if fmt in ("DTWKDATX", "DTDATE") else days
    shown = calfmt.format(values, fmt, width=width, as_bytes=as_kind == "S")
    texts = {"U": shown, "S": shown, "O": shown.astype(object), "list": shown.tolist()}[as_kind]
    read = calfmt.parse(texts, fmt, width=width)
    assert read.dtype == np.dtype("M8[D]")
    np.testing.assert_array_equal(read, days)


def test_missing_texts_are_nat():
    texts = ["07/03/2024", None, np.nan, pd.NaT, pd.NA, ".", "         .", b"01/01/1960"]
    read = calfmt.parse(texts, SLASH)
    want = np.array(["2024-03-07"] + ["NaT"] * 6 + ["1960-01-01"], dtype="M8[D]")
    np.testing.assert_array_equal(read, want)
    assert calfmt.parse(["-"], SLASH, missing="-")[0] != calfmt.parse(["-"], SLASH, missing="-")[0]  # NaT


@pytest.mark.parametrize("texts, status, index, count, shown", [
    (["07/03/2024", "31/02/2024"], "NO_SUCH_DAY", 1, 1, "text 1 ('31/02/2024') gives no day: no such day"),
    (["07-03-2024", "x", "07/03/2024"], "MALFORMED", 0, 2, "text 0 ('07-03-2024') gives no day: malformed (and 1 more text)"),
    (["", "  "], "EMPTY", 0, 2, "text 0 ('') gives no day: empty"),
    (["07/03/2024 "], "TOO_LONG", 0, 1, "too long"),
    (["07/03/2024\ud800"], "NOT_UTF8", 0, 1, "not UTF-8"),  # a lone surrogate has no UTF-8 form
])
def test_bad_texts_raise_with_status_and_text(texts, status, index, count, shown):
    with pytest.raises(calfmt.CalfmtValueError) as raised:
        calfmt.parse(texts, SLASH)
    error = raised.value
    assert (error.status, error.index, error.count) == (status, index, count)
    assert shown in str(error)


def test_coerce_and_mask():
    texts = np.array(["07/03/2024", "31/02/2024", ".", "07/13/2024"])
    coerced = calfmt.parse(texts, SLASH, errors="coerce")
    np.testing.assert_array_equal(coerced, np.array(["2024-03-07", "NaT", "NaT", "NaT"], dtype="M8[D]"))
    masked = calfmt.parse(texts, SLASH, errors="mask")
    assert isinstance(masked, np.ma.MaskedArray)
    assert masked.mask.tolist() == [False, True, False, True]  # the missing text is NaT, not a failure


def test_shapes_scalars_and_threads():
    texts = np.array([["07/03/2024", "01/01/1960"], ["31/12/1999", "."]])
    read = calfmt.parse(texts, SLASH)
    assert read.shape == (2, 2) and str(read[1, 0]) == "1999-12-31"
    assert calfmt.parse("07/03/2024", SLASH) == np.datetime64("2024-03-07")
    many = np.tile(calfmt.format(DAYS, SLASH), 40)
    np.testing.assert_array_equal(calfmt.parse(many, SLASH, threads=4), np.tile(DAYS, 40))


def test_pivot_lenient_and_locale():
    assert str(calfmt.parse("07/03/24", SLASH)) == "2024-03-07"
    assert str(calfmt.parse("07/03/24", SLASH, pivot=1900)) == "1924-03-07"
    assert str(calfmt.parse(" 07/03/2024 ", SLASH, width=10, lenient=True)) == "2024-03-07"
    assert str(calfmt.parse("07mär2024", "day_month_abbrev_year", locale="de_DE")) == "2024-03-07"
    assert str(calfmt.parse(["2005-III"], 60, width=8)[0]) == "2005-07-01"  # a quarter: its first day


def test_series_keeps_index_and_name_and_accessor():
    series = pd.Series(["07/03/2024", None, "01/01/1960"], index=[10, 20, 30], name="placed")
    for read in (calfmt.parse(series, SLASH), series.calfmt.parse(SLASH)):
        assert read.index.equals(series.index) and read.name == "placed"
        assert read.tolist()[0] == pd.Timestamp("2024-03-07") and read.isna().tolist() == [False, True, False]
    for dtype in ("string", "category"):
        assert calfmt.parse(series.astype(dtype), SLASH).isna().tolist() == [False, True, False], dtype
    coerced = calfmt.parse(pd.Series(["31/02/2024"]), SLASH, errors="coerce")
    assert coerced.isna().all()


@pytest.mark.parametrize("options, error, message", [
    ({"fmt": "no_such_format"}, calfmt.CalfmtError, "CALFMT_E_FORMAT"),
    ({"width": 99}, calfmt.CalfmtError, "CALFMT_E_WIDTH"),
    ({"pivot": "1950"}, TypeError, "pivot"),
    ({"pivot": 10**7}, ValueError, "pivot"),
    ({"errors": "ignore"}, ValueError, "errors"),
    ({"threads": 0}, ValueError, "threads"),
    ({"texts": np.array([1.5])}, TypeError, "texts"),
    ({"texts": [7]}, TypeError, "text 0 is a int"),
])
def test_bad_options_name_what_was_wrong(options, error, message):
    arguments = {"texts": ["07/03/2024"], "fmt": SLASH, **options}
    with pytest.raises(error, match=message):
        calfmt.parse(**arguments)
