"""Bad input is a clear exception naming what was wrong; failed values are
raised or masked, never shown as if they were right."""
import datetime
import os
import subprocess
import sys

import numpy as np
import pytest

import calfmt
from waits import WAIT

ISO = "year_month_day_dash"


@pytest.mark.parametrize("values, message", [
    (np.array([True, False]), "booleans"),
    (np.array([1, 2], dtype="m8[D]"), "durations"),
    (np.array([1j]), "complex"),
    (np.zeros(2, dtype=[("a", "i4")]), "dtype"),
    ([datetime.date(2024, 3, 7), "2024-03-08"], "value 0 is a date and value 1 is a text"),
    ([1, "2024-03-08"], "value 0 is a number and value 1 is a text"),
    ([None, 3.5, datetime.datetime(2024, 1, 1)], "value 1 is a number and value 2 is a date"),
    ([True], "boolean"),
    ([object()], "object"),
    ([datetime.time(12, 0)], "time"),
])
def test_values_of_the_wrong_kind_raise_type_error(values, message):
    with pytest.raises(TypeError, match=message):
        calfmt.format(values, ISO)


@pytest.mark.parametrize("options, error, message", [
    ({"fmt": "no_such_format"}, calfmt.CalfmtError, "CALFMT_E_FORMAT"),
    ({"fmt": 65}, calfmt.CalfmtError, "CALFMT_E_FORMAT"),
    ({"fmt": 3.0}, TypeError, "fmt"),
    ({"width": 11}, calfmt.CalfmtError, r"CALFMT_E_WIDTH: width 11 is outside fmt_year_month_day_dash's bounds"),
    ({"width": 0}, calfmt.CalfmtError, "CALFMT_E_WIDTH"),
    ({"width": 2**40}, calfmt.CalfmtError, "CALFMT_E_WIDTH"),
    ({"width": "10"}, TypeError, "width"),
    ({"locale": "xx_NOWHERE"}, calfmt.CalfmtError, "CALFMT_E_LOCALE"),
    ({"locale": 7}, TypeError, "locale"),
    ({"missing": "a\0b"}, ValueError, "NUL"),
    ({"threads": 0}, ValueError, "threads"),
    ({"threads": -1}, ValueError, "threads"),
    ({"threads": 2.0}, ValueError, "threads"),
    ({"errors": "ignore"}, ValueError, "errors"),
])
def test_bad_options_name_what_was_wrong(options, error, message):
    arguments = {"fmt": ISO, **options}
    with pytest.raises(error, match=message) as raised:
        calfmt.format(["2024-03-07"], **arguments)
    if error is calfmt.CalfmtError:
        assert raised.value.status == message.split(":")[0]


def test_values_that_cannot_be_shown_are_raised_with_the_first_and_the_count():
    values = ["2024-03-07", "99999-01-01", "2024-13-01", "1000-01-01"]
    with pytest.raises(calfmt.CalfmtValueError) as raised:
        calfmt.format(values, ISO)
    error = raised.value
    assert (error.index, error.status, error.count) == (1, "ST_VALUE_OUT_OF_RANGE", 3)
    assert "value 1 ('99999-01-01')" in str(error) and "2 more values" in str(error)
    with pytest.raises(calfmt.CalfmtValueError, match=r"value 0 \('2024-02-30'\) is not a date") as raised:
        calfmt.format(np.array(["2024-02-30"]), ISO)
    assert raised.value.status == "NOT_A_VALUE"


def test_errors_mask_marks_exactly_the_values_that_failed():
    values = np.array(["2024-03-07", "99999-01-01", "not a date", "", "1582-01-01"])
    shown = calfmt.format(values, ISO, errors="mask")
    assert isinstance(shown, np.ma.MaskedArray)
    assert shown.mask.tolist() == [False, True, True, False, False]
    assert shown.data[0] == "2024-03-07" and shown.data[1] == "*" * 10 and shown.data[3] == "         ."


def test_many_settings_in_turn_never_run_out_of_formatters():
    for i in range(80):
        assert calfmt.format([None], "DTDATE", missing=str(i), locale="fr_FR" if i % 2 else None)[0].strip() == str(i)


def test_a_missing_module_folder_is_an_error_naming_it(tmp_path):
    script = "import calfmt\ntry:\n    calfmt.format(['2024-03-07'], 'DTDATE')\nexcept calfmt.CalfmtError as e:\n" \
             "    print(e.status); print(e)\n"
    env = dict(os.environ, CALFMT_MODULES=str(tmp_path / "nowhere"))
    run = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True, text=True, timeout=WAIT)
    assert run.returncode == 0, run.stderr
    status, message = run.stdout.splitlines()[:2]
    assert status == "CALFMT_E_NO_MODULES" and "nowhere" in message
