"""The PostgreSQL extension in a real server (started by run_tests.sh), against calfmt itself.

psql runs each script; CALFMT_CLI is the build's calfmt, whose output is the
reference for every format at its default width."""
import datetime
import json
import os
import random
import subprocess

import pytest

PSQL = os.environ["CALFMT_PSQL"]
CLI = os.environ["CALFMT_CLI"]
NULL = "<NULL>"
CUT = "*" * 10  # what calfmt --parse prints for a text it cannot read
# The postmaster's pid file when run_tests.sh has restarted the server with calfmt preloaded.
PRELOADED = os.environ.get("CALFMT_PG_PRELOADED")


def psql(script):
    """The rows of the script's last output, fields split at tabs; NULL shown as <NULL>."""
    done = subprocess.run([PSQL, "-X", "-q", "-A", "-t", "-F", "\t", "-P", f"null={NULL}", "-v", "ON_ERROR_STOP=1"],
                          input=script, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return [line.split("\t") for line in done.stdout.split("\n")[:-1]]


def one(query):
    rows = psql(query)
    assert len(rows) == 1 and len(rows[0]) == 1, rows
    return rows[0][0]


def sql_error(query):
    """(SQLSTATE, message) of the error the query raises."""
    done = subprocess.run([PSQL, "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-v", "VERBOSITY=verbose"],
                          input=query, capture_output=True, text=True)
    assert done.returncode != 0, f"no error from {query}: {done.stdout}"
    line = next(line for line in done.stderr.splitlines() if line.startswith("ERROR:"))
    code, _, message = line[len("ERROR:"):].strip().partition(": ")
    return code, message


def calfmt(*args, lines=()):
    done = subprocess.run([CLI, *args], input="".join(f"{line}\n" for line in lines), capture_output=True, text=True)
    return done.stdout.split("\n")[:-1]


def quoted(text):
    return "'" + text.replace("'", "''") + "'"


@pytest.fixture(scope="module", autouse=True)
def extension():
    psql("DROP EXTENSION IF EXISTS calfmt; CREATE EXTENSION calfmt;")


@pytest.fixture(scope="module")
def formats():
    """Every format: the key calfmt takes (a slot, or the name of DTWKDATX and DTDATE), unit, default width."""
    rows = psql("SELECT coalesce(slot::text, name), unit, default_width FROM calfmt_formats()")
    return [(key, unit, int(width)) for key, unit, width in rows]


# Days a format shows: the calendar's ends, leap days, the epochs of both
# sides, years of two to five digits, and a seeded spread across the range.
FIRST, LAST = datetime.date(1582, 1, 1), datetime.date(9999, 12, 31)
EDGES = ["1582-01-01", "1582-10-15", "1899-12-31", "1900-02-28", "1959-12-31", "1960-01-01", "1999-12-31",
         "2000-01-01", "2000-02-29", "2024-03-07", "2100-03-01", "9999-12-31"]
_rng = random.Random(26)
SAMPLE = EDGES + [(FIRST + datetime.timedelta(days=_rng.randrange((LAST - FIRST).days))).isoformat() for _ in range(150)]
STAMPS = ["1959-12-31T23:59:59", "1960-01-01T00:00:00", "1999-12-31T23:00:00", "2000-01-01T00:00:01",
          "2024-03-07T12:30:00", "2024-03-07T23:59:59.5"]
STAMPS += [f"{day}T{_rng.randrange(24):02d}:{_rng.randrange(60):02d}:{_rng.randrange(60):02d}"
           for day in SAMPLE[-40:]]


def shown(fields):
    """calfmt's fields as SQL gives them: one with asterisks (a value not shown in full) is a failure, NULL here."""
    return [NULL if "*" in field else field for field in fields]


def rendered(values, sql_type, formats):
    """{format key: [field per value]} from one query; calfmt_try_format, so a failure is a NULL."""
    array = "ARRAY[" + ",".join(quoted(v.replace("T", " ")) for v in values) + f"]::{sql_type}[]"
    keys = "ARRAY[" + ",".join(quoted(key) for key, _, _ in formats) + "]"
    rows = psql(f"SELECT k.key, calfmt_try_format(v.value, k.key) FROM unnest({keys}) WITH ORDINALITY k(key, o) "
                f"CROSS JOIN unnest({array}) WITH ORDINALITY v(value, i) ORDER BY k.o, v.i")
    return by_format(rows)


@pytest.mark.parametrize("sql_type,values", [("date", SAMPLE), ("timestamp", STAMPS)])
def test_every_format_at_its_default_width_as_calfmt_shows_it(formats, sql_type, values):
    got = rendered(values, sql_type, formats)
    for key, _, _ in formats:
        assert got[key] == shown(calfmt("-f", key, lines=values)), f"format {key}, {sql_type}"


def by_format(rows):
    out = {}
    for key, value in rows:
        out.setdefault(key, []).append(value)
    return out


def test_doubles_are_days_or_seconds_as_calfmt_reads_numbers(formats):
    numbers = ["-138061", "0", "1.75", "23442", "2032992000.5", "86399", "6589335"]
    keys = "ARRAY[" + ",".join(quoted(key) for key, _, _ in formats) + "]"
    got = by_format(psql(f"SELECT k.key, calfmt_try_format(v, k.key) FROM unnest({keys}) WITH ORDINALITY k(key, o) "
                         f"CROSS JOIN unnest(ARRAY[{','.join(numbers)}]::float8[]) WITH ORDINALITY u(v, i) "
                         f"ORDER BY k.o, u.i"))
    for key, unit, _ in formats:
        assert got[key] == shown(calfmt("--input", unit, "-f", key, lines=numbers)), f"format {key}"


def test_texts_read_back_as_calfmt_reads_them(formats):
    texts, want = [], {}
    for key, _, width in formats:
        fields = calfmt("-f", key, lines=SAMPLE[:60])
        want[key] = [NULL if day in (CUT, ".") else day
                     for day in calfmt("--parse", "-f", key, "-w", str(width), lines=fields)]
        texts += [f"({quoted(key)}, {width}, {i}, {quoted(field)})" for i, field in enumerate(fields)]
    got = by_format(psql(f"SELECT key, calfmt_try_parse(t, key, width) FROM (VALUES {','.join(texts)}) "
                         f"x(key, width, i, t) ORDER BY key, i"))
    for key, _, _ in formats:
        assert got[key] == want[key], f"format {key}"


def test_the_statements_of_the_quick_start():
    assert one("SELECT calfmt_format(date '2024-03-07', 'DTWKDATX')") == calfmt("-f", "DTWKDATX", "2024-03-07")[0]
    assert one("SELECT calfmt_parse('07MAR24', 'DTDATE')") == "2024-03-07"
    assert one("SELECT calfmt_format(date '2024-03-07', 'day_month_year_slash')") == "07/03/2024"


@pytest.mark.parametrize("query,want", [
    ("calfmt_format(NULL::date, 'DTDATE')", NULL),
    ("calfmt_format(date '2024-03-07', NULL)", NULL),
    ("calfmt_format(NULL::timestamp, 'DTDATE')", NULL),
    ("calfmt_format(NULL::float8, '3')", NULL),
    ("calfmt_format(date '2024-03-07', '3', NULL, NULL)", "07/03/2024"),  # NULL width and locale: the defaults
    ("calfmt_format(date '2024-03-07', '3', 0)", "07/03/2024"),
    ("calfmt_format(date '2024-03-07', '3', 8)", "07/03/24"),
    ("calfmt_format(timestamp '2024-03-07 23:59:59', 'day_month_year_slash')", "07/03/2024"),
    ("calfmt_format(timestamp '1999-12-31 23:00', '3')", "31/12/1999"),
    ("calfmt_format(timestamptz '2024-03-07 23:30+00', '3')", "07/03/2024"),
    ("calfmt_format(date '2024-03-07', 'fmt_DAY_MONTH_YEAR_SLASH')", "07/03/2024"),
    ("calfmt_parse(NULL, 'DTDATE')", NULL),
    ("calfmt_parse('07MAR24', NULL)", NULL),
    ("calfmt_parse('.', '3')", NULL),  # calfmt's missing value
    ("calfmt_parse('07MAR24', 'DTDATE', NULL, NULL, NULL)", "2024-03-07"),
    ("calfmt_parse('07MAR49', 'DTDATE')", "2049-03-07"),
    ("calfmt_parse('07MAR49', 'DTDATE', pivot => 1900)", "1949-03-07"),
    ("calfmt_parse('2024Q3', 'year_quarter_q')", "2024-07-01"),  # a quarter: its first day
    ("calfmt_try_parse('07MAX24', 'DTDATE')", NULL),
    ("calfmt_try_parse('30FEB24', 'DTDATE')", NULL),
    ("calfmt_try_format(date '1500-01-01', 'DTDATE')", NULL),
    ("calfmt_try_format('infinity'::date, 'DTDATE')", NULL),
    ("calfmt_try_format('NaN'::float8, '3')", NULL),
    ("calfmt_try_format(date '2024-03-07', 'DTDATE')", "07MAR24"),
])
def test_nulls_and_defaults(query, want):
    assert one(f"SELECT {query}") == want


@pytest.mark.parametrize("query,code,shows", [
    ("calfmt_format(date '1500-01-01', 'DTDATE')", "22008", "1500-01-01"),
    ("calfmt_format(date '25000-01-01', '3')", "22008", "25000-01-01"),
    ("calfmt_format('infinity'::date, 'DTDATE')", "22008", "infinity"),
    ("calfmt_format('-infinity'::timestamp, '3')", "22008", "-infinity"),
    ("calfmt_format('NaN'::float8, '3')", "22008", "NaN"),
    ("calfmt_format('Infinity'::float8, 'DTWKDATX')", "22008", "Infinity"),
    ("calfmt_format(1e12::float8, '3')", "22008", "1000000000000"),
    ("calfmt_parse('07MAX24', 'DTDATE')", "22007", "07MAX24"),
    ("calfmt_parse('', 'DTDATE')", "22007", '""'),
    ("calfmt_parse('7/3/2024 and more', '3')", "22007", "7/3/2024 and more"),
    ("calfmt_parse('30FEB24', 'DTDATE')", "22008", "30FEB24"),
    ("calfmt_parse('31/04/2024', '3')", "22008", "31/04/2024"),
    ("calfmt_format(date '2024-03-07', 'no_such_format')", "22023", "no_such_format"),
    ("calfmt_format(date '2024-03-07', '65')", "22023", '"65"'),
    ("calfmt_format(date '2024-03-07', 'DTDATE', 4)", "22023", "width 4"),
    ("calfmt_format(date '2024-03-07', 'DTDATE', -1)", "22023", "width -1"),
    ("calfmt_parse('07MAR24', 'DTDATE', 99)", "22023", "width 99"),
    ("calfmt_parse('07MAR24', 'DTDATE', pivot => 0)", "22023", "pivot 0"),
    ("calfmt_parse('07MAR24', 'DTDATE', pivot => 2000000)", "22023", "pivot 2000000"),
    ("calfmt_format(date '2024-03-07', 'DTDATE', locale => 'xx_NOWHERE')", "22023", "xx_NOWHERE"),
    ("calfmt_format(date '2024-03-07', 'DTDATE', locale => repeat('x', 500))", "22023", "xxxx"),
    ("calfmt_try_format(date '2024-03-07', 'nope')", "22023", "nope"),  # a bad argument is an error even here
])
def test_errors_name_the_value_and_carry_a_sqlstate(query, code, shows):
    got_code, message = sql_error(f"SELECT {query}")
    assert (got_code, shows in message) == (code, True), message


def test_a_locale_gives_its_names_as_calfmt_does():
    for locale, key, value in [("de_DE", "DTWKDATX", "2024-09-26"), ("fr_FR", "1", "2024-02-07"),
                               ("de_DE", "month_name", "2024-03-07")]:
        want = calfmt("--locale", locale, "-f", key, value)[0]
        assert one(f"SELECT calfmt_format(date '{value}', '{key}', locale => '{locale}')") == want
        assert one(f"SELECT calfmt_parse({quoted(want)}, '{key}', locale => '{locale}')") == \
            calfmt("--locale", locale, "--parse", "-f", key, lines=[want])[0]
    assert one("SELECT calfmt_format(date '2024-03-07', '1', locale => 'de_DE') <> "
               "calfmt_format(date '2024-03-07', '1', locale => 'fr_FR')") == "t"


def test_the_catalogue_is_calfmts():
    listed = json.loads(subprocess.run([CLI, "--list", "--json"], capture_output=True, text=True).stdout)
    rows = psql("SELECT slot, name, module, min_width, max_width, default_width, max_decimals, unit "
                "FROM calfmt_formats()")
    assert [[str(r.get("slot") or NULL), r["name"], r["module"], str(r["min_width"]), str(r["max_width"]),
             str(r["default_width"]), str(r["max_decimals"]), r["unit"]] for r in listed] == \
        [[NULL if slot in ("", "0") else slot, *rest] for slot, *rest in rows]


def test_every_function_is_parallel_safe_and_immutable_but_for_the_time_zone():
    rows = psql("SELECT p.oid::regprocedure, provolatile, proparallel FROM pg_proc p JOIN pg_depend d "
                "ON d.objid = p.oid AND d.deptype = 'e' JOIN pg_extension e ON e.oid = d.refobjid "
                "WHERE e.extname = 'calfmt' ORDER BY 1::text")
    assert len(rows) == 11
    for signature, volatility, parallel in rows:
        assert parallel == "s", signature
        assert volatility == ("s" if "with time zone" in signature else "i"), signature


def test_a_parallel_scan_spreads_the_work_and_gives_the_serial_result():
    setup = """
        DROP TABLE IF EXISTS days;
        CREATE TABLE days AS SELECT date '1700-01-01' + (i * 7919) % 120000 AS d FROM generate_series(1, 200000) i;
        ALTER TABLE days SET (parallel_workers = 4);
        VACUUM (FREEZE, ANALYZE) days;
    """
    psql(setup)
    parallel = ("SET max_parallel_workers_per_gather = 4; SET parallel_setup_cost = 0; "
                "SET parallel_tuple_cost = 0; SET min_parallel_table_scan_size = 0;")
    query = "SELECT d, calfmt_format(d, 'weekday_date'), calfmt_parse(calfmt_format(d, 'day_month_year_dot'), " \
            "'day_month_year_dot') FROM days"
    plan = "\n".join(r[0] for r in psql(f"{parallel} EXPLAIN (ANALYZE, VERBOSE, COSTS OFF) {query}"))
    assert "Workers Planned: 4" in plan, plan
    launched = int(plan.split("Workers Launched: ")[1].split()[0])
    assert launched >= 1, plan
    # The functions run in the workers: the parallel scan itself computes them.
    scan = plan[plan.index("Parallel Seq Scan"):]
    assert "calfmt_format(d, 'weekday_date'" in scan.split("Output:")[1].split("\n")[0], plan
    got = sorted(map(tuple, psql(f"{parallel} {query}")))
    want = sorted(map(tuple, psql(f"SET max_parallel_workers_per_gather = 0; {query}")))
    assert len(got) == 200000 and got == want


def test_one_backend_opens_a_formatter_per_locale_and_keeps_going_past_the_cache():
    locales = ["", "de_DE", "fr_FR", "en_GB", "es_ES", "it_IT", "nl_NL", "pt_PT", "sv_SE", "da_DK", "de_DE", ""]
    query = " UNION ALL ".join(f"SELECT {i}, calfmt_format(date '2024-03-07', 'month_name', locale => '{loc}')"
                               for i, loc in enumerate(locales))
    rows = psql(f"SELECT * FROM ({query}) x ORDER BY 1")
    want = [calfmt(*(["--locale", loc] if loc else []), "-f", "month_name", "2024-03-07")[0] for loc in locales]
    assert [r[1] for r in rows] == want


def test_a_constant_format_with_a_changing_width_and_locale():
    """A call site keeps what it resolved; a width or locale that changes row by row is still read on every row."""
    pairs = [("NULL", ""), ("NULL", "de_DE"), ("3", "de_DE"), ("NULL", "fr_FR"), ("3", ""), ("5", "fr_FR"),
             ("NULL", "")]
    values = ", ".join(f"({i}, {w}::int, '{l}')" for i, (w, l) in enumerate(pairs))
    rows = psql(f"SELECT calfmt_format(date '2024-03-07', 'month_name', w, l) FROM (VALUES {values}) v(i, w, l) "
                f"ORDER BY i")
    want = [one(f"SELECT calfmt_format(date '2024-03-07', 'month_name', {w}, '{l}')") for w, l in pairs]
    assert [r[0] for r in rows] == want and len(set(want)) == 6, want


# (pivot, text, the day it gives at width 8 of dd/mm/yy): the window moves with the pivot.
PIVOTS = [("1900", "07/03/24", "1924-03-07"), ("1990", "07/03/89", "2089-03-07"), ("NULL", "07/03/24", "2024-03-07"),
          ("1900", "07/03/89", "1989-03-07"), ("1990", "07/03/24", "2024-03-07"), ("1900", "31/12/00", "1900-12-31")]


def test_a_pivot_that_changes_row_by_row_and_one_that_stays():
    """A constant pivot is read once for the call site; one that changes is read on every row."""
    values = ", ".join(f"({i}, {p}::int, '{t}')" for i, (p, t, _) in enumerate(PIVOTS))
    rows = psql(f"SELECT calfmt_parse(t, 'day_month_year_slash', 8, p) FROM (VALUES {values}) v(i, p, t) ORDER BY i")
    assert [r[0] for r in rows] == [want for _, _, want in PIVOTS]
    for pivot in ("1900", "1990", "NULL"):
        texts = [(i, t, want) for i, (p, t, want) in enumerate(PIVOTS) if p == pivot]
        values = ", ".join(f"({i}, '{t}')" for i, t, _ in texts)
        rows = psql(f"SELECT calfmt_parse(t, 'day_month_year_slash', 8, {pivot}) FROM (VALUES {values}, {values}) "
                    f"v(i, t) ORDER BY i")
        assert [r[0] for r in rows] == [want for _, _, want in texts for _ in range(2)], pivot


@pytest.mark.skipif(not PRELOADED, reason="the server runs without preloaded libraries")
def test_a_preloaded_extension_binds_the_modules_in_the_postmaster():
    assert one("SHOW shared_preload_libraries") == "calfmt"
    with open(PRELOADED) as pid_file:
        postmaster = pid_file.readline().strip()
    with open(f"/proc/{postmaster}/maps") as maps:
        mapped = maps.read()
    # The formatter opened there: libcalfmt and the modules it bound, for every backend forked from it.
    assert "libcalfmt.so" in mapped and "calbasic.so" in mapped and "calstmpw.so" in mapped
    assert one("SELECT calfmt_format(date '2024-03-07', 'DTWKDATX')") == calfmt("-f", "DTWKDATX", "2024-03-07")[0]
