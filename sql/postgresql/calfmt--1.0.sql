-- calfmt's formats in SQL: calfmt_format, calfmt_parse, calfmt_formats and
-- the try_ variants that give NULL where the others raise an error.
\echo Use "CREATE EXTENSION calfmt" to load this file. \quit

-- The functions take NULL for width, pivot and locale as "none given", so
-- they cannot be STRICT; a NULL value or format gives NULL all the same. The
-- result depends on the arguments only (a locale is an argument, never a
-- setting), hence IMMUTABLE; the timestamptz forms read the session's time
-- zone and are STABLE. All are safe in parallel workers: each backend opens
-- its own formatters.

CREATE FUNCTION calfmt_format(value date, format text, width integer DEFAULT NULL, locale text DEFAULT NULL)
RETURNS text AS 'MODULE_PATHNAME', 'calfmt_pg_format_date'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION calfmt_format(value timestamp, format text, width integer DEFAULT NULL, locale text DEFAULT NULL)
RETURNS text AS 'MODULE_PATHNAME', 'calfmt_pg_format_timestamp'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION calfmt_format(value timestamptz, format text, width integer DEFAULT NULL, locale text DEFAULT NULL)
RETURNS text AS 'MODULE_PATHNAME', 'calfmt_pg_format_timestamptz'
LANGUAGE C STABLE PARALLEL SAFE;

CREATE FUNCTION calfmt_format(value double precision, format text, width integer DEFAULT NULL, locale text DEFAULT NULL)
RETURNS text AS 'MODULE_PATHNAME', 'calfmt_pg_format_double'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION calfmt_try_format(value date, format text, width integer DEFAULT NULL, locale text DEFAULT NULL)
RETURNS text AS 'MODULE_PATHNAME', 'calfmt_pg_try_format_date'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION calfmt_try_format(value timestamp, format text, width integer DEFAULT NULL, locale text DEFAULT NULL)
RETURNS text AS 'MODULE_PATHNAME', 'calfmt_pg_try_format_timestamp'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION calfmt_try_format(value timestamptz, format text, width integer DEFAULT NULL, locale text DEFAULT NULL)
RETURNS text AS 'MODULE_PATHNAME', 'calfmt_pg_try_format_timestamptz'
LANGUAGE C STABLE PARALLEL SAFE;

CREATE FUNCTION calfmt_try_format(value double precision, format text, width integer DEFAULT NULL, locale text DEFAULT NULL)
RETURNS text AS 'MODULE_PATHNAME', 'calfmt_pg_try_format_double'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION calfmt_parse(text text, format text, width integer DEFAULT NULL, pivot integer DEFAULT NULL,
                             locale text DEFAULT NULL)
RETURNS date AS 'MODULE_PATHNAME', 'calfmt_pg_parse'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION calfmt_try_parse(text text, format text, width integer DEFAULT NULL, pivot integer DEFAULT NULL,
                                 locale text DEFAULT NULL)
RETURNS date AS 'MODULE_PATHNAME', 'calfmt_pg_try_parse'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION calfmt_formats(locale text DEFAULT NULL,
                               OUT slot integer, OUT name text, OUT module text, OUT min_width integer,
                               OUT max_width integer, OUT default_width integer, OUT max_decimals integer,
                               OUT unit text)
RETURNS SETOF record AS 'MODULE_PATHNAME', 'calfmt_pg_formats'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 66;

COMMENT ON FUNCTION calfmt_format(date, text, integer, text) IS
  'the date in a calfmt format (a name or slot), at a width (NULL: the format''s default) in a locale (NULL: English)';
COMMENT ON FUNCTION calfmt_format(timestamp, text, integer, text) IS
  'the timestamp in a calfmt format: the timestamp formats show its seconds, the date formats its day';
COMMENT ON FUNCTION calfmt_format(timestamptz, text, integer, text) IS
  'the timestamp with time zone, as local time of the session''s time zone, in a calfmt format';
COMMENT ON FUNCTION calfmt_format(double precision, text, integer, text) IS
  'days since 1960-01-01 (seconds since its midnight for the timestamp formats) in a calfmt format';
COMMENT ON FUNCTION calfmt_try_format(date, text, integer, text) IS
  'calfmt_format, with NULL for a value the format cannot show';
COMMENT ON FUNCTION calfmt_try_format(timestamp, text, integer, text) IS
  'calfmt_format, with NULL for a value the format cannot show';
COMMENT ON FUNCTION calfmt_try_format(timestamptz, text, integer, text) IS
  'calfmt_format, with NULL for a value the format cannot show';
COMMENT ON FUNCTION calfmt_try_format(double precision, text, integer, text) IS
  'calfmt_format, with NULL for a value the format cannot show';
COMMENT ON FUNCTION calfmt_parse(text, text, integer, integer, text) IS
  'the date a text in a calfmt format stands for (a month, quarter or year: its first day)';
COMMENT ON FUNCTION calfmt_try_parse(text, text, integer, integer, text) IS
  'calfmt_parse, with NULL for a text that is no date';
COMMENT ON FUNCTION calfmt_formats(text) IS
  'the calfmt formats: slot (NULL for DTWKDATX and DTDATE), name, module, widths, default width, unit of the value';
