-- Oracle behaviour that the translated statements of the module rely on and that no text
-- rewrite can give, because it depends on the types of the values: number and date values
-- passed to string functions and LIKE, date arithmetic in days, TO_CHAR with NLS settings,
-- texts compared with numbers.
-- The rest comes from orafce (schema oracle). Every object here is created or replaced,
-- operators only when missing, so the script can run again.
--
-- Objects that must win over a pg_catalog object of the same signature live in schema
-- oracle, which the search path puts before pg_catalog; the others live in public.
-- Bodies name pg_catalog operators explicitly, so that none of them calls itself.
SET search_path = pg_catalog;

-- Date arithmetic, in days as Oracle counts it. orafce covers timestamp ± integer and
-- numeric; floating-point day counts and the difference of two timestamps are added here.
CREATE OR REPLACE FUNCTION public.ora_timestamp_plus_days(value timestamp, days double precision)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT value OPERATOR(pg_catalog.+) (interval '1 day' OPERATOR(pg_catalog.*) days) $$;

CREATE OR REPLACE FUNCTION public.ora_days_plus_timestamp(days double precision, value timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT value OPERATOR(pg_catalog.+) (interval '1 day' OPERATOR(pg_catalog.*) days) $$;

CREATE OR REPLACE FUNCTION public.ora_timestamp_minus_days(value timestamp, days double precision)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT value OPERATOR(pg_catalog.-) (interval '1 day' OPERATOR(pg_catalog.*) days) $$;

-- timestamp - timestamp gives the number of days between them (fractions for the time of
-- day), not an interval.
CREATE OR REPLACE FUNCTION oracle.ora_days_between(later timestamp, earlier timestamp)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT extract(epoch FROM later OPERATOR(pg_catalog.-) earlier) OPERATOR(pg_catalog./) 86400
$$;

-- orafce computes date - date through timestamp - timestamp, which now gives days: its
-- function is given a body that names pg_catalog's operator and so stays correct.
CREATE OR REPLACE FUNCTION oracle.subtract(oracle.date, oracle.date)
RETURNS double precision LANGUAGE sql IMMUTABLE
AS $$
  SELECT extract(epoch FROM $1::timestamp OPERATOR(pg_catalog.-) $2::timestamp)::double precision
         OPERATOR(pg_catalog./) 86400
$$;

-- String functions and LIKE applied to numbers and dates convert them to text first, as
-- Oracle does implicitly (dates in the session's NLS date format, through orafce).
CREATE OR REPLACE FUNCTION public.upper(value numeric)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT value::text $$;

CREATE OR REPLACE FUNCTION public.lower(value numeric)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT value::text $$;

CREATE OR REPLACE FUNCTION public.upper(value timestamp)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT pg_catalog.upper(oracle.to_char(value)) $$;

CREATE OR REPLACE FUNCTION public.lower(value timestamp)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT pg_catalog.lower(oracle.to_char(value)) $$;

CREATE OR REPLACE FUNCTION public.length(value numeric)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.length(value::text) $$;

CREATE OR REPLACE FUNCTION public.btrim(value numeric)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT value::text $$;

CREATE OR REPLACE FUNCTION public.ltrim(value numeric)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT value::text $$;

CREATE OR REPLACE FUNCTION public.rtrim(value numeric)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT value::text $$;

CREATE OR REPLACE FUNCTION public.instr(value numeric, pattern text)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.instr(value::text, pattern) $$;

CREATE OR REPLACE FUNCTION public.lpad(value numeric, width integer)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.lpad(value::text, width) $$;

CREATE OR REPLACE FUNCTION public.lpad(value numeric, width integer, fill text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.lpad(value::text, width, fill) $$;

CREATE OR REPLACE FUNCTION public.rpad(value numeric, width integer)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.rpad(value::text, width) $$;

CREATE OR REPLACE FUNCTION public.rpad(value numeric, width integer, fill text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.rpad(value::text, width, fill) $$;

CREATE OR REPLACE FUNCTION public.ora_like(value numeric, pattern text)
RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT value::text OPERATOR(pg_catalog.~~) pattern $$;

CREATE OR REPLACE FUNCTION public.ora_not_like(value numeric, pattern text)
RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT value::text OPERATOR(pg_catalog.!~~) pattern $$;

CREATE OR REPLACE FUNCTION public.ora_like(value timestamp, pattern text)
RETURNS boolean LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT oracle.to_char(value) OPERATOR(pg_catalog.~~) pattern $$;

CREATE OR REPLACE FUNCTION public.ora_not_like(value timestamp, pattern text)
RETURNS boolean LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT oracle.to_char(value) OPERATOR(pg_catalog.!~~) pattern $$;

-- TO_CHAR(value, format, 'NLS_NUMERIC_CHARACTERS=''dg''') writes d for the format's D and g
-- for its G. The format is rendered with the fixed separators '.' and ',' and these are
-- then swapped for the requested ones. Other NLS settings leave the result as TO_CHAR
-- with two arguments gives it.
CREATE OR REPLACE FUNCTION public.ora_nls_numeric_characters(nls text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT (pg_catalog.regexp_match(nls, 'NLS_NUMERIC_CHARACTERS\s*=\s*''?([^''\s])([^''\s])', 'i'))[1]
      || (pg_catalog.regexp_match(nls, 'NLS_NUMERIC_CHARACTERS\s*=\s*''?([^''\s])([^''\s])', 'i'))[2]
$$;

CREATE OR REPLACE FUNCTION public.to_char(value numeric, format text, nls text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT CASE
           WHEN public.ora_nls_numeric_characters(nls) IS NULL OR format !~* '[dg]'
             THEN pg_catalog.to_char(value, format)
           ELSE pg_catalog.translate(
                  pg_catalog.to_char(value,
                    pg_catalog.translate(format, 'DdGg', '..,,')),
                  '.,', public.ora_nls_numeric_characters(nls))
         END
$$;

CREATE OR REPLACE FUNCTION public.to_char(value double precision, format text, nls text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT public.to_char(value::numeric, format, nls) $$;

CREATE OR REPLACE FUNCTION public.to_char(value timestamp, format text, nls text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT pg_catalog.to_char(value, format) $$;

DO $$
DECLARE
  op record;
BEGIN
  FOR op IN
    SELECT * FROM (VALUES
      ('public', '+',    'timestamp',        'double precision', 'public.ora_timestamp_plus_days'),
      ('public', '+',    'double precision', 'timestamp',        'public.ora_days_plus_timestamp'),
      ('public', '-',    'timestamp',        'double precision', 'public.ora_timestamp_minus_days'),
      ('oracle', '-',    'timestamp',        'timestamp',        'oracle.ora_days_between'),
      ('public', '~~',   'numeric',          'text',             'public.ora_like'),
      ('public', '!~~',  'numeric',          'text',             'public.ora_not_like'),
      ('public', '~~',   'timestamp',        'text',             'public.ora_like'),
      ('public', '!~~',  'timestamp',        'text',             'public.ora_not_like')
    ) AS o(schema_name, name, left_type, right_type, function_name)
  LOOP
    IF NOT EXISTS (
      SELECT 1 FROM pg_operator
       WHERE oprname = op.name
         AND oprnamespace = op.schema_name::regnamespace
         AND oprleft = op.left_type::regtype
         AND oprright = op.right_type::regtype) THEN
      EXECUTE format('CREATE OPERATOR %s.%s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = %s)',
                     op.schema_name, op.name, op.left_type, op.right_type, op.function_name);
    END IF;
  END LOOP;
END
$$;

-- A text compared with a number is compared as a number, as Oracle converts the text
-- (TO_NUMBER): '010' = 10 holds, a text that is no number raises an error, the empty text is
-- Oracle's null. PostgreSQL has no comparison of a text with a number at all, so these
-- operators only give a meaning to comparisons that PostgreSQL refuses: every comparison it
-- already resolves (text with text, number with number, either with an untyped literal or
-- parameter) still finds the same operator of pg_catalog. They live in schema oracle, where
-- only sessions that ask for Oracle's behaviour look them up.
CREATE OR REPLACE FUNCTION oracle.ora_text_as_number(value text)
RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE
AS $$
DECLARE
  number pg_catalog.numeric;
BEGIN
  IF value OPERATOR(pg_catalog.=) '' THEN
    RETURN NULL;
  END IF;
  number := value::pg_catalog.numeric;  -- raises invalid_text_representation for a non-number
  -- PostgreSQL reads these words as numbers; Oracle's numbers have no such values.
  IF number OPERATOR(pg_catalog.=) 'NaN'::pg_catalog.numeric
     OR number OPERATOR(pg_catalog.=) 'Infinity'::pg_catalog.numeric
     OR number OPERATOR(pg_catalog.=) '-Infinity'::pg_catalog.numeric THEN
    RAISE EXCEPTION USING ERRCODE = 'invalid_text_representation',
      MESSAGE = pg_catalog.format('invalid input syntax for type numeric: "%s"', value);
  END IF;
  RETURN number;
END
$$;

-- One function per operator and order of operands, each a comparison of two numbers that
-- the planner inlines.
DO $$
DECLARE
  op record;
BEGIN
  FOR op IN
    SELECT * FROM (VALUES
      ('=',  'eq'), ('<>', 'ne'), ('<',  'lt'), ('<=', 'le'), ('>',  'gt'), ('>=', 'ge')
    ) AS o(name, suffix)
  LOOP
    EXECUTE pg_catalog.format(
      'CREATE OR REPLACE FUNCTION oracle.ora_text_%s_number(text_value text, number_value numeric) '
      'RETURNS boolean LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE '
      'AS $body$ SELECT oracle.ora_text_as_number(text_value) OPERATOR(pg_catalog.%s) number_value $body$',
      op.suffix, op.name);
    EXECUTE pg_catalog.format(
      'CREATE OR REPLACE FUNCTION oracle.ora_number_%s_text(number_value numeric, text_value text) '
      'RETURNS boolean LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE '
      'AS $body$ SELECT number_value OPERATOR(pg_catalog.%s) oracle.ora_text_as_number(text_value) $body$',
      op.suffix, op.name);
    EXECUTE pg_catalog.format(
      'GRANT EXECUTE ON FUNCTION oracle.ora_text_%1$s_number(text, numeric), oracle.ora_number_%1$s_text(numeric, text) '
      'TO PUBLIC', op.suffix);
  END LOOP;
END
$$;

-- The operators, with their commutators and negators so that the planner can turn them
-- round and estimate them like the comparisons of numbers. Creating one names its commutator
-- and negator before they exist (as shells), so an operator counts as missing until it has
-- a function.
DO $$
DECLARE
  side record;
  op record;
BEGIN
  FOR side IN
    SELECT * FROM (VALUES ('text', 'numeric', 'ora_text_%s_number'), ('numeric', 'text', 'ora_number_%s_text'))
      AS s(left_type, right_type, function_name)
  LOOP
    FOR op IN
      SELECT * FROM (VALUES
        ('=',  '=',  '<>', 'eq', 'eqsel',       'eqjoinsel'),
        ('<>', '<>', '=',  'ne', 'neqsel',      'neqjoinsel'),
        ('<',  '>',  '>=', 'lt', 'scalarltsel', 'scalarltjoinsel'),
        ('<=', '>=', '>',  'le', 'scalarlesel', 'scalarlejoinsel'),
        ('>',  '<',  '<=', 'gt', 'scalargtsel', 'scalargtjoinsel'),
        ('>=', '<=', '<',  'ge', 'scalargesel', 'scalargejoinsel')
      ) AS o(name, commutator, negator, suffix, restrict_estimate, join_estimate)
    LOOP
      IF NOT EXISTS (
        SELECT 1 FROM pg_catalog.pg_operator
         WHERE oprname OPERATOR(pg_catalog.=) op.name
           AND oprnamespace OPERATOR(pg_catalog.=) 'oracle'::regnamespace
           AND oprleft OPERATOR(pg_catalog.=) side.left_type::regtype
           AND oprright OPERATOR(pg_catalog.=) side.right_type::regtype
           AND oprcode OPERATOR(pg_catalog.<>) 0) THEN
        EXECUTE pg_catalog.format(
          'CREATE OPERATOR oracle.%s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = oracle.%s, '
          'COMMUTATOR = OPERATOR(oracle.%s), NEGATOR = OPERATOR(oracle.%s), RESTRICT = %s, JOIN = %s)',
          op.name, side.left_type, side.right_type, pg_catalog.format(side.function_name, op.suffix),
          op.commutator, op.negator, op.restrict_estimate, op.join_estimate);
      END IF;
    END LOOP;
  END LOOP;
END
$$;

GRANT USAGE ON SCHEMA oracle TO PUBLIC;
GRANT EXECUTE ON FUNCTION
  public.ora_timestamp_plus_days(timestamp, double precision),
  public.ora_days_plus_timestamp(double precision, timestamp),
  public.ora_timestamp_minus_days(timestamp, double precision),
  oracle.ora_days_between(timestamp, timestamp),
  public.upper(numeric), public.lower(numeric), public.upper(timestamp), public.lower(timestamp),
  public.length(numeric), public.btrim(numeric), public.ltrim(numeric), public.rtrim(numeric),
  public.instr(numeric, text),
  public.lpad(numeric, integer), public.lpad(numeric, integer, text),
  public.rpad(numeric, integer), public.rpad(numeric, integer, text),
  public.ora_like(numeric, text), public.ora_not_like(numeric, text),
  public.ora_like(timestamp, text), public.ora_not_like(timestamp, text),
  public.ora_nls_numeric_characters(text),
  public.to_char(numeric, text, text), public.to_char(double precision, text, text),
  public.to_char(timestamp, text, text),
  oracle.ora_text_as_number(text)
TO PUBLIC;
