"""No failure reported as success: values the field cannot show raise (or
are masked) in every form they come in, and the errors travel between
processes as themselves."""
import concurrent.futures
import inspect
import multiprocessing
import pickle

import numpy as np
import pandas as pd
import pytest

import calfmt
import calfmt.dask
from waits import WAIT


@pytest.mark.parametrize("values, fmt, status", [
    (np.array([np.inf]), "day_month_year_slash", "ST_VALUE_OUT_OF_RANGE"),
    (np.array([-np.inf]), "DTWKDATX", "ST_VALUE_OUT_OF_RANGE"),
    ([10**400], "day_month_year_slash", "ST_VALUE_OUT_OF_RANGE"),
    ([-10**400], "DTDATE", "ST_VALUE_OUT_OF_RANGE"),
    (["19995-09-25"], "word_date", "CALFMT_TEXT_CUT"),                 # 'September 25, 1999'
    (["19995-09-25"], "word_date_day_first", "CALFMT_TEXT_CUT"),     # '25 September 1999'
    (["1850-01-01"], "era_date", "CALFMT_BEFORE_FIRST_ERA"),
])
def test_values_not_shown_raise_with_their_status(values, fmt, status):
    with pytest.raises(calfmt.CalfmtValueError) as raised:
        calfmt.format(values, fmt, errors="raise")
    assert raised.value.status == status
    assert calfmt.format(values, fmt, errors="mask").mask.all()


def test_a_year_cut_by_names_too_long_for_the_widest_field_is_not_shown():
    with pytest.raises(calfmt.CalfmtValueError, match="CALFMT_TEXT_CUT"):
        calfmt.format(["2024-10-13"], "weekday_date", locale="ga_IE")


def test_years_shortened_by_design_are_shown():
    # Two digits at width 15, and a five-digit year where the field has room.
    assert calfmt.format(["19995-09-25"], "weekday_date", width=15)[0] == "Mon, Sep 25, 95"
    assert calfmt.format(["19995-09-25"], "word_date", width=19)[0] == "September 25, 19995"


def test_masked_values_are_missing():
    for values in (np.ma.masked_array([1.0, 2.0], mask=[True, False]),
                   np.ma.masked_array([1, 2], mask=[True, False]),
                   np.ma.masked_array(np.array(["2024-03-07", "1960-01-03"], dtype="M8[D]"), mask=[True, False]),
                   np.ma.masked_array(["2024-03-07", "1960-01-03"], mask=[True, False])):
        assert list(calfmt.format(values, "day_month_year_slash")) == ["         .", "03/01/1960"], values
    texts = np.ma.masked_array(["nonsense", "07/03/2024"], mask=[True, False])
    assert list(calfmt.parse(texts, "day_month_year_slash").astype(str)) == ["NaT", "2024-03-07"]


def test_errors_pickle_with_their_fields():
    for error in (calfmt.CalfmtError("no format", "CALFMT_E_FORMAT"),
                  calfmt.CalfmtValueError("value 3 failed", "ST_VALUE_OUT_OF_RANGE", 3, 2)):
        back = pickle.loads(pickle.dumps(error))
        assert type(back) is type(error) and str(back) == str(error) and back.__dict__ == error.__dict__


def _format_one(value):
    return calfmt.format([value], "day_month_year_slash")


def test_a_worker_process_error_comes_back_as_itself():
    context = multiprocessing.get_context("spawn")
    with concurrent.futures.ProcessPoolExecutor(1, mp_context=context) as pool:
        with pytest.raises(calfmt.CalfmtValueError) as raised:
            pool.submit(_format_one, 1e300).result(timeout=WAIT)
    assert raised.value.status == "ST_VALUE_OUT_OF_RANGE" and raised.value.count == 1
    with context.Pool(1) as pool:
        with pytest.raises(calfmt.CalfmtValueError):
            pool.apply_async(_format_one, (1e300,)).get(timeout=WAIT)


@pytest.mark.parametrize("call", [
    lambda: calfmt.format(["2024-03-07"], "DTDATE\0x"),
    lambda: calfmt.parse(["07MAR24"], "DTDATE\0x"),
    lambda: calfmt.format(["2024-03-07"], "DTDATE", locale="de_DE\0x"),
    lambda: calfmt.format(["2024-03-07"], "DTDATE", missing=".\0x"),
])
def test_nul_in_a_text_argument_is_refused(call):
    with pytest.raises(ValueError, match="NUL"):
        call()


@pytest.mark.parametrize("texts", [np.array(["2024-03-07\0x"]), np.array([b"2024-03-07\0x"]), ["2024-03-07\0x"]])
def test_nul_inside_a_value_text_is_no_value(texts):
    with pytest.raises(calfmt.CalfmtValueError, match="NOT_A_VALUE|not a date"):
        calfmt.format(texts, "day_month_year_slash")
    shown = np.char.replace(np.asarray(texts).astype(str), "2024-03-07", "07/03/2024")
    with pytest.raises(calfmt.CalfmtValueError):
        calfmt.parse(shown if isinstance(texts, np.ndarray) and texts.dtype.kind == "U"
                     else np.char.encode(shown) if isinstance(texts, np.ndarray) else list(shown),
                     "day_month_year_slash")


def test_parse_reads_a_stripped_field_by_default():
    assert calfmt.parse("March 7, 2024", "word_date") == np.datetime64("2024-03-07")
    assert calfmt.parse(np.array(["7 March 2024"]), "word_date_day_first")[0] == np.datetime64("2024-03-07")
    series = pd.Series(["Thursday, 7 March 2024"])
    assert series.calfmt.parse("DTWKDATX")[0] == pd.Timestamp("2024-03-07")
    with pytest.raises(calfmt.CalfmtValueError):
        calfmt.parse("March 7, 2024", "word_date", lenient=False)
    with pytest.raises(calfmt.CalfmtValueError, match="too long"):
        calfmt.parse("07/03/2024 ", "day_month_year_slash")  # a blank more than the field has


def test_errors_of_a_series_name_its_index_labels():
    with pytest.raises(calfmt.CalfmtValueError, match="index 'late'") as raised:
        calfmt.format(pd.Series([1.0, 1e300], index=["early", "late"]), "DTDATE")
    assert raised.value.index == "late"
    with pytest.raises(calfmt.CalfmtValueError, match="index 20") as raised:
        calfmt.parse(pd.Series(["07/03/2024", "x"], index=[10, 20]), "day_month_year_slash")
    assert raised.value.index == 20


def test_an_index_gives_an_index():
    shown = calfmt.format(pd.Index([0.0, 1.0], name="day"), "day_month_year_slash")
    assert isinstance(shown, pd.Index) and shown.name == "day" and list(shown) == ["01/01/1960", "02/01/1960"]
    read = calfmt.parse(pd.Index(["07/03/2024"]), "day_month_year_slash")
    assert isinstance(read, pd.DatetimeIndex) and read[0] == pd.Timestamp("2024-03-07")


def test_coerce_covers_days_pandas_cannot_hold():
    read = calfmt.parse(pd.Series(["07/03/2024", "07/03/9999"]), "day_month_year_slash", errors="coerce")
    assert read[0] == pd.Timestamp("2024-03-07") and pd.isna(read[1])


def test_the_accessor_and_dask_show_their_signatures_and_docstrings():
    series = pd.Series([0.0])
    for method, function in ((series.calfmt.format, calfmt.format), (series.calfmt.parse, calfmt.parse)):
        assert list(inspect.signature(method).parameters) == list(inspect.signature(function).parameters)[1:]
        assert method.__doc__ == function.__doc__
    for wrapper, function in ((calfmt.dask.format, calfmt.format), (calfmt.dask.parse, calfmt.parse)):
        names = list(inspect.signature(wrapper).parameters)
        assert names[0] == "column" and names[1:] == list(inspect.signature(function).parameters)[1:]
        assert function.__doc__ in wrapper.__doc__


def test_dask_parse_over_partitions_names_labels_within_the_partition():
    import dask.dataframe as dd

    texts = pd.Series(["07/03/2024", "08/03/2024", "x", "09/03/2024"], index=[5, 6, 7, 8])
    column = dd.from_pandas(texts, npartitions=2)
    good = calfmt.dask.parse(column[column != "x"], "day_month_year_slash").compute(scheduler="sync")
    assert list(good) == list(pd.to_datetime(["2024-03-07", "2024-03-08", "2024-03-09"]))
    with pytest.raises(calfmt.CalfmtValueError) as raised:
        calfmt.dask.parse(column, "day_month_year_slash").compute(scheduler="sync")
    assert raised.value.index == 7
