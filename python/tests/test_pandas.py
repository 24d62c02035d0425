"""pandas: a Series in is a Series of str out with its index; the accessor;
formats() as a DataFrame; agreement with pandas' own strftime."""
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import calfmt
from waits import WAIT


def test_series_keeps_index_and_name_and_agrees_with_strftime():
    days = pd.Series(pd.date_range("1900-01-01", "2100-12-31", freq="13D"), name="placed")
    days.index = days.index * 3 + 7
    days.iloc[5] = pd.NaT
    for fmt, pattern in (("day_month_year_slash", "%d/%m/%Y"), ("year_month_day_dash", "%Y-%m-%d")):
        shown = calfmt.format(days, fmt)
        assert isinstance(shown, pd.Series) and shown.name == "placed" and shown.index.equals(days.index)
        want = days.dt.strftime(pattern).fillna("         .")
        assert shown.tolist() == want.tolist(), fmt


@pytest.mark.parametrize("series", [
    pd.Series(pd.to_datetime(["2024-03-07 10:00", None]).tz_localize("Asia/Tokyo")),  # wall time in its zone
    pd.Series(["2024-03-07", None], dtype="string"),
    pd.Series([23442, None], dtype="Int64"),
    pd.Series([23442.0, np.nan], dtype="Float64"),
    pd.Series(pd.period_range("2024-03-07", periods=1, freq="D").append(pd.PeriodIndex([None], freq="D"))),
    pd.Series(pd.Categorical(["2024-03-07", None])),
])
def test_pandas_dtypes(series):
    assert calfmt.format(series, "day_month_year_slash").tolist() == ["07/03/2024", "         ."]


def test_masked_values_are_none_in_a_series():
    shown = calfmt.format(pd.Series([23442.0, 1e9]), "day_month_year_slash", errors="mask")
    assert shown.tolist() == ["07/03/2024", None]


def test_accessor_whichever_is_imported_first():
    for first, second in (("calfmt", "pandas"), ("pandas", "calfmt")):
        script = f"import {first}, {second}\n" \
                 "import pandas as pd\nprint(pd.Series(['2024-03-07']).calfmt.format('DTDATE').iloc[0].strip())"
        run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=WAIT)
        assert run.stdout.strip() == "07MAR24", (first, run.stderr)


def test_formats_lists_every_format():
    table = calfmt.formats()
    assert isinstance(table, pd.DataFrame) and len(table) == 66
    assert table["id"].tolist() == list(range(66))
    stamps = table.set_index("name").loc[["DTWKDATX", "DTDATE"]]
    assert stamps["unit"].tolist() == ["seconds", "seconds"] and stamps["slot"].tolist() == [0, 0]
    assert (table["min_width"] <= table["default_width"]).all() and (table["default_width"] <= table["max_width"]).all()
    # A Series' DataFrame is refused: one column at a time.
    with pytest.raises(TypeError, match="one column"):
        calfmt.format(table, "DTDATE")
