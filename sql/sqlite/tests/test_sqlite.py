"""The SQLite extension through Python's sqlite3 module and the sqlite3 shell, against calfmt itself.

CALFMT_SQLITE_EXTENSION is the build's extension without its .so (as .load
takes it), CALFMT_SQLITE3 the shell, CALFMT_CLI the build's calfmt."""
import datetime
import json
import os
import random
import sqlite3
import subprocess

import pytest

EXTENSION = os.environ["CALFMT_SQLITE_EXTENSION"]
SHELL = os.environ["CALFMT_SQLITE3"]
CLI = os.environ["CALFMT_CLI"]


def calfmt(*args, lines=()):
    done = subprocess.run([CLI, *args], input="".join(f"{line}\n" for line in lines), capture_output=True, text=True)
    return done.stdout.split("\n")[:-1]


@pytest.fixture()
def db():
    connection = sqlite3.connect(":memory:")
    connection.enable_load_extension(True)
    connection.load_extension(EXTENSION)
    yield connection
    connection.close()


def one(db, query, *args):
    return db.execute(f"SELECT {query}", args).fetchone()[0]


FORMATS = [(str(f["slot"]) if f.get("slot") else f["name"], f["unit"], f["default_width"])
           for f in json.loads(subprocess.run([CLI, "--list", "--json"], capture_output=True, text=True).stdout)]
_rng = random.Random(26)
FIRST, LAST = datetime.date(1582, 1, 1), datetime.date(9999, 12, 31)
SAMPLE = ["1582-01-01", "1899-12-31", "1960-01-01", "2000-02-29", "2024-03-07", "9999-12-31"] + \
    [(FIRST + datetime.timedelta(days=_rng.randrange((LAST - FIRST).days))).isoformat() for _ in range(120)]
STAMPS = ["1959-12-31T23:59:59", "2024-03-07T12:30:00", "2024-03-07 23:59:59.5"] + \
    [f"{day}T{_rng.randrange(24):02d}:{_rng.randrange(60):02d}" for day in SAMPLE[-30:]]


def shown(fields):
    """A field with asterisks is a value calfmt could not show in full: an error in SQL, NULL from try."""
    return [None if "*" in field else field for field in fields]


@pytest.mark.parametrize("values", [SAMPLE, STAMPS], ids=["dates", "date-times"])
def test_every_format_at_its_default_width_as_calfmt_shows_it(db, values):
    for key, _, _ in FORMATS:
        got = [one(db, "calfmt_try_format(?, ?)", value, key) for value in values]
        assert got == shown(calfmt("-f", key, lines=values)), f"format {key}"


def test_numbers_are_days_or_seconds_since_1960_never_julian_days(db):
    numbers = [-138061, 0, 1.75, 23442, 2032992000.5, 6589335]
    for key, unit, _ in FORMATS:
        got = [one(db, "calfmt_try_format(?, ?)", number, key) for number in numbers]
        assert got == shown(calfmt("--input", unit, "-f", key, lines=map(str, numbers))), f"format {key}"
    assert one(db, "calfmt_format(23442, 'year_month_day_dash')") == "2024-03-07"
    assert one(db, "calfmt_format('23442', 'year_month_day_dash')") == "2024-03-07"
    # julianday('2024-03-07') counts from 4714 BC; here it is a day 2460376 days after 1960-01-01.
    assert one(db, "calfmt_format(julianday('2024-03-07'), 'year_month_day_dash')") == "8696-04-12"


def test_texts_read_back_as_calfmt_reads_them(db):
    for key, _, width in FORMATS:
        fields = calfmt("-f", key, lines=SAMPLE[:50])
        want = [None if day in ("*" * 10, ".") else day
                for day in calfmt("--parse", "-f", key, "-w", str(width), lines=fields)]
        assert [one(db, "calfmt_try_parse(?, ?, ?)", field, key, width) for field in fields] == want, f"format {key}"


@pytest.mark.parametrize("query,want", [
    ("calfmt_format('2024-03-07', 'DTWKDATX')", "       Thursday, 7 March 2024"),
    ("calfmt_format('2024-03-07', 'day_month_year_slash')", "07/03/2024"),
    ("calfmt_format('2024-03-07T23:59:59', '3')", "07/03/2024"),
    ("calfmt_format('2024-03-07', '3', 8)", "07/03/24"),
    ("calfmt_format('2024-03-07', '3', NULL, NULL)", "07/03/2024"),
    ("calfmt_format(NULL, '3')", None),
    ("calfmt_format('2024-03-07', NULL)", None),
    ("calfmt_format('', '3')", None),   # calfmt's missing values are NULL here
    ("calfmt_format('.', '3')", None),
    ("calfmt_parse('07MAR24', 'DTDATE')", "2024-03-07"),
    ("calfmt_parse('07MAR49', 'DTDATE', NULL, 1900)", "1949-03-07"),
    ("calfmt_parse('2024Q3', 'year_quarter_q')", "2024-07-01"),
    ("calfmt_parse(20240307, 'year_month_day_plain')", "2024-03-07"),  # a number is read as its text
    ("calfmt_parse('.', '3')", None),
    ("calfmt_parse(NULL, '3')", None),
    ("calfmt_parse('07MAR24', NULL)", None),
    ("calfmt_try_parse('07MAX24', 'DTDATE')", None),
    ("calfmt_try_parse('30FEB24', 'DTDATE')", None),
    ("calfmt_try_format('1500-01-01', 'DTDATE')", None),
    ("calfmt_try_format('no date', 'DTDATE')", None),
    ("calfmt_try_format(9e999, 'DTDATE')", None),
])
def test_values_nulls_and_defaults(db, query, want):
    assert one(db, query) == want


def test_a_locale_gives_its_names_as_calfmt_does(db):
    for locale, key, value in [("de_DE", "DTWKDATX", "2024-09-26"), ("fr_FR", "1", "2024-02-07")]:
        want = calfmt("--locale", locale, "-f", key, value)[0]
        assert one(db, "calfmt_format(?, ?, NULL, ?)", value, key, locale) == want
        assert one(db, "calfmt_parse(?, ?, NULL, NULL, ?)", want, key, locale) == value


def test_years_beyond_four_digits_come_back_as_extended_iso_dates(db):
    field = one(db, "calfmt_format('20000-12-26', 'DTWKDATX', 37)")
    assert one(db, "calfmt_parse(?, 'DTWKDATX', 37)", field) == "+20000-12-26"


@pytest.mark.parametrize("query,shows", [
    ("calfmt_format('1500-01-01', 'DTDATE')", "'1500-01-01' cannot be shown as DTDATE at width 7: ST_VALUE_OUT_OF_RANGE"),
    ("calfmt_format(9e999, 'DTDATE')", "cannot be shown as DTDATE"),
    ("calfmt_format('2024-13-01', 'DTDATE')", "'2024-13-01' is no date"),
    ("calfmt_format(x'00', 'DTDATE')", "is no date"),
    ("calfmt_format('2024-03-07', 'nope')", "no format 'nope'"),
    ("calfmt_format('2024-03-07', 'DTDATE', 4)", "width 4"),
    ("calfmt_format('2024-03-07', 'DTDATE', NULL, 'xx_NOWHERE')", "xx_NOWHERE"),
    ("calfmt_format('2024-03-07', 'DTDATE', NULL, printf('%.500c', 'x'))", "no locale"),
    ("calfmt_parse('07MAX24', 'DTDATE')", "'07MAX24' is no date of DTDATE: malformed"),
    ("calfmt_parse('30FEB24', 'DTDATE')", "'30FEB24' is no date of DTDATE: no such day"),
    ("calfmt_parse('07MAR24', 'DTDATE', NULL, 0)", "pivot 0"),
    ("calfmt_parse('07MAR24', 'DTDATE', 99)", "width 99"),
    ("calfmt_parse('26/12/20000', '3')", "'26/12/20000' is no date of fmt_day_month_year_slash: too long"),
    ("calfmt_try_parse('07MAR24', 'nope')", "no format"),  # a bad argument is an error even here
])
def test_errors_name_the_value(db, query, shows):
    with pytest.raises(sqlite3.OperationalError) as error:
        one(db, query)
    assert shows in str(error.value)


def test_deterministic_and_innocuous_so_a_schema_may_use_them(db):
    db.executescript("""
        PRAGMA trusted_schema = OFF;
        CREATE TABLE orders (placed TEXT, shown TEXT GENERATED ALWAYS AS (calfmt_format(placed, 'DTDATE')));
        CREATE INDEX orders_by_text ON orders (calfmt_format(placed, 'weekday_date'));
        INSERT INTO orders (placed) VALUES ('2024-03-07'), ('2024-03-08');
    """)
    assert db.execute("SELECT shown FROM orders ORDER BY placed").fetchall() == [("07MAR24",), ("08MAR24",)]
    plan = db.execute("EXPLAIN QUERY PLAN SELECT placed FROM orders "
                      "WHERE calfmt_format(placed, 'weekday_date') = ?", ("x",)).fetchall()
    assert "orders_by_text" in str(plan)


def test_a_changing_format_and_locale_within_one_statement(db):
    rows = db.execute("WITH v(f, l) AS (VALUES ('3', ''), ('DTDATE', ''), ('month_name', 'de_DE'), "
                      "('month_name', 'fr_FR'), ('month_name', ''), ('3', NULL)) "
                      "SELECT calfmt_format('2024-03-07', f, NULL, l) FROM v").fetchall()
    assert [r[0] for r in rows] == ["07/03/2024", "07MAR24", "     März", "     mars", "    March", "07/03/2024"]


def test_a_constant_format_with_a_changing_width_and_locale(db):
    """The statement keeps what it resolved for a constant format; a width or locale that changes row by row
    is still read on every row."""
    pairs = [(None, ""), (None, "de_DE"), (3, "de_DE"), (None, "fr_FR"), (3, ""), (5, "fr_FR"), (None, "")]
    values = ", ".join(f"({'NULL' if w is None else w}, '{l}')" for w, l in pairs)
    rows = db.execute(f"WITH v(w, l) AS (VALUES {values}) "
                      f"SELECT calfmt_format('2024-03-07', 'month_name', w, l) FROM v").fetchall()
    want = [one(db, "calfmt_format('2024-03-07', 'month_name', ?, ?)", w, l) for w, l in pairs]
    assert [r[0] for r in rows] == want and len(set(want)) == 6, want


# (pivot, text, the day it gives at width 8 of dd/mm/yy): the window moves with the pivot.
PIVOTS = [(1900, "07/03/24", "1924-03-07"), (1990, "07/03/89", "2089-03-07"), (None, "07/03/24", "2024-03-07"),
          (1900, "07/03/89", "1989-03-07"), (1990, "07/03/24", "2024-03-07"), (1900, "31/12/00", "1900-12-31")]


def test_a_pivot_that_changes_row_by_row_and_one_that_stays(db):
    """A constant pivot is read once for the statement (from its second row on); one that changes is read on
    every row."""
    values = ", ".join(f"({i}, {'NULL' if p is None else p}, '{t}')" for i, (p, t, _) in enumerate(PIVOTS))
    rows = db.execute(f"WITH v(i, p, t) AS (VALUES {values}) "
                      f"SELECT calfmt_parse(t, 'day_month_year_slash', 8, p) FROM v ORDER BY i").fetchall()
    assert [r[0] for r in rows] == [want for _, _, want in PIVOTS]
    for pivot in (1900, 1990, None):
        texts = [want_text for want_text in PIVOTS if want_text[0] == pivot]
        values = ", ".join(f"('{t}')" for _, t, _ in texts * 2)
        rows = db.execute(f"WITH v(t) AS (VALUES {values}) "
                          f"SELECT calfmt_parse(t, 'day_month_year_slash', 8, ?) FROM v", (pivot,)).fetchall()
        assert [r[0] for r in rows] == [want for _, _, want in texts * 2], pivot


def shell(script, cwd=None, env=None):
    return subprocess.run([SHELL, ":memory:"], input=script, capture_output=True, text=True, cwd=cwd,
                          env={**os.environ, **(env or {})})


def test_the_shell_loads_it_by_name():
    folder, name = os.path.split(EXTENSION)
    done = shell(f".load {name}\nSELECT calfmt_format('2024-03-07', 'DTWKDATX');\n"
                 "SELECT calfmt_parse('07MAR24', 'DTDATE');\n", env={"LD_LIBRARY_PATH": folder})
    assert (done.returncode, done.stdout, done.stderr) == (0, "       Thursday, 7 March 2024\n2024-03-07\n", "")


def test_the_shell_reports_an_error_and_goes_on():
    done = shell(f".load {EXTENSION}\nSELECT calfmt_parse('07MAX24', 'DTDATE');\nSELECT 'after';\n")
    assert "calfmt_parse: '07MAX24' is no date of DTDATE: malformed" in done.stderr
    assert done.stdout == "after\n"
